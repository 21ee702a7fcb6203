#!/usr/bin/env bash
# One whole run of each format under valgrind: no memory error, no leak (memory still reachable
# at exit, such as the C++ runtime's exception pool, is not one), and the files still
# byte for byte the reviewed ones.
# Usage: valgrind_run.sh YULIRA CLOCK_LIBRARY GOLDEN_DIR
set -euo pipefail
yulira=$1 clock_library=$2 golden=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/fixed_clock.sh"
work=$(mktemp -d /tmp/yulira-valgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
clock_library=$(loadable_clock_library "$clock_library" "$work")
cp "$here/../../examples/wc.cfg" "$here/../../examples/ansi.cfg" .
mkdir out

valgrind=(valgrind -q --error-exitcode=99 --leak-check=full
  "--errors-for-leak-kinds=definite,indirect,possible" "--show-leak-kinds=definite,indirect,possible")

run() {
  at_fixed_time "$clock_library" "$1" "${valgrind[@]}" "$yulira" "$2" > console.txt
}

run "2026-12-08 12:00:00" wc.cfg
cmp out/xmas.bbs "$golden/wc-tree-17.bbs"
run "2026-12-21 12:00:00" ansi.cfg
cmp out/xmas.ans "$golden/ansi-greeting-4.ans"
cmp out/xmas.asc "$golden/plain-greeting-4.asc"
# An error report ends the run through the same path.
printf 'Test Board BBS\r\nWC\r\n' > short.cfg
status=0
run "2026-12-08 12:00:00" short.cfg || status=$?
[ "$status" -eq 62 ] || { echo "short configuration gave status $status, not 62"; exit 1; }
# So does the usage screen.
env TZ=UTC "${valgrind[@]}" "$yulira" > console.txt
echo "valgrind: clean"
