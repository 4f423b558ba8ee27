#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build (cmake -DPIAOBAO_FUZZ=ON with clang):
# first its corpus once (seeds and inputs that once broke it), then SECONDS of fuzzing,
# two targets at a time. A crash, leak of the limits, hang or sanitizer report fails
# the run and leaves the input in tests/fuzz/findings/ for keeping as a regression case.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS]
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
findings=$here/findings
mkdir -p "$findings"
targets=(fuzz_xlsx fuzz_ods fuzz_xls fuzz_csv fuzz_template fuzz_newnote)
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

one() {
  local t=$1 exe=$build/tests/fuzz/$1 work
  work=$(mktemp -d)
  # Leaks are not what is looked for (Qt keeps process-lifetime allocations); memory
  # beyond 2 GB or a round beyond 10 s is.
  local opts=(-rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 "-artifact_prefix=$findings/$t-")
  if ! "$exe" "${opts[@]}" -runs=0 "$here/corpus/$t" >"$work/replay.log" 2>&1; then
    echo "== $t: corpus replay failed"; tail -40 "$work/replay.log"; rm -rf "$work"; return 1
  fi
  if ! "$exe" "${opts[@]}" -max_total_time="$seconds" "$work" "$here/corpus/$t" >"$work/fuzz.log" 2>&1; then
    echo "== $t: fuzzing found a fault"; tail -60 "$work/fuzz.log"; rm -rf "$work"; return 1
  fi
  echo "== $t: $(grep -E 'stat::number_of_executed_units' "$work/fuzz.log" | awk '{print $2}') runs, no fault"
  rm -rf "$work"
}

status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  one "${targets[i]}" >"$findings/.out-$i" 2>&1 &
  a=$!
  b=
  if ((i + 1 < ${#targets[@]})); then
    one "${targets[i + 1]}" >"$findings/.out-$((i + 1))" 2>&1 &
    b=$!
  fi
  wait $a || status=1
  [[ -n $b ]] && { wait $b || status=1; }
  cat "$findings/.out-$i"; rm -f "$findings/.out-$i"
  [[ -n $b ]] && { cat "$findings/.out-$((i + 1))"; rm -f "$findings/.out-$((i + 1))"; }
done
exit $status
