#!/bin/bash
# Lists the source files a note passes through from the keys in the editor's grid to
# its printed page: runs the end-to-end test's typeSaveAndPrint under callgrind,
# collecting only inside that function, and prints every .cpp file of src/ that ran.
# Usage: scripts/notepath-files.sh [BUILD_DIR]   (a RelWithDebInfo build; default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
test_exe=$build/tests/delivery/tst_endtoend
command -v valgrind >/dev/null || { echo "valgrind 未安装（apt-get install valgrind）" >&2; exit 1; }
[ -x "$test_exe" ] || { echo "找不到 $test_exe：先构建 tst_endtoend" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --toggle-collect='*typeSaveAndPrint*' \
    --compress-strings=no --compress-pos=no --callgrind-out-file="$out" \
    "$test_exe" typedSavedPrinted >/dev/null 2>&1 || { echo "测试未通过" >&2; exit 1; }
files=$(sed -n 's/^f[lie]=//p' "$out" | grep "^$root/src/.*\.cpp$" | sort -u | sed "s#^$root/##")
printf '%s\n' "$files"
echo "$(printf '%s\n' "$files" | grep -c .) 个源文件" >&2
