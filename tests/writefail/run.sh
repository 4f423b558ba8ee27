#!/usr/bin/env bash
# Every command that writes, run again and again with its 1st, 2nd, 3rd … write, sync
# or rename failing (tests/writefail/writefail.c, preloaded), until a run gets through
# without a failure. Each run must either succeed with whole files, or end with exit 1,
# a message on stderr, the files it would have replaced unchanged, no temporary file
# left beside them and the database still readable.
#
#   tests/writefail/run.sh PROGRAM SHIM
set -uo pipefail
PROGRAM=$(realpath "$1")
SHIM=$(realpath "$2")
WORK=$(mktemp -d)
# Standard output and error go outside the folder whose files fail: a failed write
# there is a command that cannot report, shown once at the end.
LOGS=$(mktemp -d)
trap 'rm -rf "$WORK" "$LOGS"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
DATA="$WORK/Data"
OUT="$WORK/out"
mkdir -p "$OUT"
problems=0
runs=0

say() { printf '%s\n' "$*" >&2; }
bad() { say "FAIL [$1, failing operation $2]: $3"; problems=$((problems + 1)); }

# A PDF is whole with its trailer, a PNG with its IEND chunk, an xlsx with its
# central directory (a zip the reader can list).
whole() {
  case "$1" in
    *.pdf) head -c 5 "$1" | grep '^%PDF-' >/dev/null && tail -c 1024 "$1" | grep -a '%%EOF' >/dev/null ;;
    *.png) [ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "49454e44ae426082" ] ;;
    *.xlsx) head -c 4 "$1" | grep '^PK' >/dev/null && [ "$(tail -c 22 "$1" | head -c 4 | od -An -tx1 | tr -d ' \n')" = 504b0506 ] ;;
    *.tpl) [ -s "$1" ] && tail -c 64 "$1" | grep '</' >/dev/null ;;
    *) [ -s "$1" ] ;;
  esac
}

# The notes stored, one a line; the exit status says whether the database could be read.
notes() { "$PROGRAM" --data "$DATA" --find-notes 货品 2>/dev/null >"$LOGS/found"; }

leftovers() { find "$WORK" -name '.*.tmp' -o -name '.*.part' | grep . >/dev/null; }

# The fixture: two stored notes, a customer list, and the files of a first export that
# the failing runs would replace.
cat >"$WORK/note.json" <<'JSON'
{"customer":"甲","date":"2026-12-13 09:30:00","lines":[{"product":"货品","unit":"个","quantity":"2","price":"1.10"}]}
JSON
printf '助记码,客户名称,联系人,客户电话,送货地址\nJY,甲乙建材,王,123,路\nWJ,五金店,李,456,街\n' >"$WORK/customers.csv"
NOTE=$("$PROGRAM" --data "$DATA" --new-note "$WORK/note.json") || { say "fixture: --new-note failed"; exit 1; }
"$PROGRAM" --data "$DATA" --new-note "$WORK/note.json" >/dev/null || exit 1
"$PROGRAM" --data "$DATA" --import-customers "$WORK/customers.csv" >/dev/null || { say "fixture: import failed"; exit 1; }
"$PROGRAM" --data "$DATA" --export-pdf "$NOTE" --out "$OUT/note.pdf" >/dev/null || exit 1
"$PROGRAM" --data "$DATA" --export-png "$NOTE" --out "$OUT/png" >/dev/null || exit 1
"$PROGRAM" --data "$DATA" --export-statement 甲 --from 2026-12-01 --to 2026-12-31 --out "$OUT/st.pdf" >/dev/null || exit 1
"$PROGRAM" --data "$DATA" --export-statement 甲 --from 2026-12-01 --to 2026-12-31 --out "$OUT/st.xlsx" >/dev/null || exit 1
"$PROGRAM" --data "$DATA" --export-customers "$OUT/customers.xlsx" >/dev/null || exit 1
for f in "$OUT"/note.pdf "$OUT"/png/*.png "$OUT"/st.pdf "$OUT"/st.xlsx "$OUT"/customers.xlsx; do
  whole "$f" || { say "fixture: $f is not whole"; exit 1; }
done

# check NAME FILES... -- ARGS: runs ARGS with the n-th operation failing, n = 1, 2, …
check() {
  local name=$1; shift
  local files=()
  while [ "$1" != "--" ]; do files+=("$1"); shift; done
  shift
  local n=1 tried=0
  while [ $n -le 2000 ]; do
    for f in "${files[@]}"; do cp -p "$f" "$f.before"; done
    [ "$name" = first-start ] && rm -rf "$WORK/Fresh"
    local before=0 counter=
    if [ "$name" = new-note ]; then
      notes; before=$(wc -l <"$LOGS/found")
      counter=$(grep '^DeliveryNOBeginNum=' "$DATA/Config.ini")
    fi
    local errno=ENOSPC
    [ $((n % 2)) -eq 0 ] && errno=EIO
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" WRITEFAIL_DIR="$WORK" WRITEFAIL_AT=$n WRITEFAIL_ERRNO=$errno WRITEFAIL_REPORT="$LOGS/report" \
      LD_PRELOAD="$SHIM" "$PROGRAM" --data "$DATA" "$@" >"$LOGS/stdout" 2>"$LOGS/stderr"
    local rc=$?
    runs=$((runs + 1))
    local report
    report=$(cat "$LOGS/report" 2>/dev/null || echo "0 0")
    rm -f "$LOGS/report"
    local injected=${report#* }
    if [ "$rc" -eq 0 ]; then
      for f in "${files[@]}"; do whole "$f" || bad "$name" $n "exit 0 but $(basename "$f") is not whole"; done
    elif [ "$rc" -eq 1 ]; then
      [ -s "$LOGS/stderr" ] || bad "$name" $n "exit 1 without a message"
      for f in "${files[@]}"; do cmp -s "$f" "$f.before" || bad "$name" $n "exit 1 but $(basename "$f") changed"; done
    else
      bad "$name" $n "exit $rc: $(head -c 300 "$LOGS/stderr")"
    fi
    [ "$injected" = 1 ] || [ "$rc" -eq 0 ] || bad "$name" $n "exit $rc without a failed operation"
    leftovers && { bad "$name" $n "temporary file left behind"; find "$WORK" -name '.*.tmp' -o -name '.*.part' | xargs rm -f; }
    notes || bad "$name" $n "database unreadable afterwards"
    if [ "$name" = new-note ]; then
      local after
      after=$(wc -l <"$LOGS/found")
      if [ "$rc" -eq 0 ]; then
        [ "$after" -eq $((before + 1)) ] || bad "$name" $n "exit 0 but $before notes became $after"
      elif [ "$after" -ne "$before" ]; then
        bad "$name" $n "exit $rc but $before notes became $after"
      elif [ "$(grep '^DeliveryNOBeginNum=' "$DATA/Config.ini")" != "$counter" ]; then
        # A refused note does not use up a number.
        bad "$name" $n "exit $rc but the running number moved on from ${counter#*=}"
      fi
    fi
    for f in "${files[@]}"; do rm -f "$f.before"; done
    if [ "$name" = first-start ]; then
      # Whatever the failed start left, the next start mends it.
      "$PROGRAM" --data "$WORK/Fresh" --find-notes 货品 >/dev/null 2>&1
      [ $? -le 0 ] || bad "$name" $n "the next start failed"
      for f in "$WORK"/Fresh/*.xlsx "$WORK"/Fresh/*.ini "$WORK"/Fresh/*/*.tpl; do
        [ -e "$f" ] && ! whole "$f" && bad "$name" $n "$(basename "$f") is not whole after the next start"
      done
    fi
    [ "$injected" = 1 ] || { say "$name: ${report% *} operations, $tried of them failed in turn"; return; }
    tried=$((tried + 1))
    # Every one of the first 60; past them (the database's own pages) ever fewer, so a
    # first start with hundreds of writes stays within the time of the others.
    if [ $n -lt 60 ]; then n=$((n + 1)); else n=$((n + 1 + (n - 60) / 12)); fi
  done
  bad "$name" $n "more than 2000 operations"
}

check new-note -- --new-note "$WORK/note.json"
check export-pdf "$OUT/note.pdf" -- --export-pdf "$NOTE" --out "$OUT/note.pdf"
check export-png "$OUT"/png/*.png -- --export-png "$NOTE" --out "$OUT/png"
check statement-pdf "$OUT/st.pdf" -- --export-statement 甲 --from 2026-12-01 --to 2026-12-31 --out "$OUT/st.pdf"
check statement-xlsx "$OUT/st.xlsx" -- --export-statement 甲 --from 2026-12-01 --to 2026-12-31 --out "$OUT/st.xlsx"
check import-customers -- --import-customers "$WORK/customers.csv"
check export-customers "$OUT/customers.xlsx" -- --export-customers "$OUT/customers.xlsx"
# A fresh Data folder: Config.ini, the templates and the database made at the first start.
check first-start -- --data "$WORK/Fresh" --find-notes 货品

# A result that cannot be written out is a failure too: the stored note's number is
# said on standard error instead.
"$PROGRAM" --data "$DATA" --new-note "$WORK/note.json" >/dev/full 2>"$LOGS/stderr"
rc=$?
[ $rc -eq 1 ] && grep -q 单号 "$LOGS/stderr" || bad new-note "stdout" "exit $rc writing to a full standard output"
"$PROGRAM" --data "$DATA" --find-notes 货品 >/dev/full 2>/dev/null
rc=$?
[ $rc -eq 1 ] || bad find-notes "stdout" "exit $rc writing to a full standard output"

say "$runs runs, $problems problems"
[ "$problems" -eq 0 ]
