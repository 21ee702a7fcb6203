#!/usr/bin/env bash
# The Windows build under wine against the Linux build: the same configuration at the same local
# time must give the same console bytes, the same exit status and byte-identical files, on the
# cases of tests/support/compare_builds.sh (both designs, Christmas Day, 26 to 31 December, dates
# up to both ends of the range and past them, every configuration error, large files).
# Then what only Windows has: a real missing drive (68) and a file under a sharing lock (70).
# Usage: compare_with_linux.sh LINUX_YULIRA WINDOWS_YULIRA_EXE HOLD_FILE_EXE FAKETIME_LIBRARY
#
# Both builds read a clock fixed by libfaketime. It reaches the Windows build too: wine's ntdll
# asks the host's clock_gettime for the system time from within the program's own process, where
# the preloaded library answers. The monotonic clock stays real, since wine times its waits by it,
# and so do file times, by which wine decides whether its prefix needs updating.
# wine runs in a prefix of its own with a server started on the real clock, so no other wine
# user shares the server, and nothing here depends on a prefix outside the run.
set -euo pipefail
linux=$1 windows=$2 hold_file=$3 faketime=$4
[ -f "$faketime" ] || { echo "no libfaketime at $faketime"; exit 1; }
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-wine-XXXXXX)
export WINEPREFIX=$work/wineprefix
trap 'wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
wineboot --init > /dev/null 2>&1
wineserver -w
wineserver -p
here=$(cd "$(dirname "$0")" && pwd)
reference_name=linux reference_command=("$linux")
other_name=windows other_command=(wine "$windows") other_lines_end_in_crlf=yes
. "$here/../support/compare_builds.sh"
compare_every_case
when="2026-12-08 12:00:00"

# --check on both builds: the same lines and status, but for the form of the resolved paths
# (Z:\tmp\...\windows\... against /tmp/.../linux/..., in the case typed on Windows, as found on
# Linux) and the host's line ends; and neither writes anything.
listing() { (cd "$1" && find . -printf '%p %y %s %T@\n' | sort); }
file_lines_alike() {  # the display file lines' paths in one form, in small letters
  sed -E '/^(WC!3\.x|ANSI|plain) file: /{ s/Z://; s/\\/\//g; s/\/(linux|windows)\//\/side\//; y/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz/; }'
}
compare_check() {
  local scenario=$1
  local case_dir="$work/check-$scenario"
  prepare "$case_dir/linux" "$scenario"
  prepare "$case_dir/windows" "$scenario"
  local before_linux before_windows
  before_linux=$(listing "$case_dir/linux")
  before_windows=$(listing "$case_dir/windows")
  run_build "$case_dir/linux" "$when" "$linux" --check xmas.cfg
  run_build "$case_dir/windows" "$when" wine "$windows" --check xmas.cfg
  if cmp -s "$case_dir/linux.status" "$case_dir/windows.status" &&
    cmp -s <(sed 's/$/\r/' "$case_dir/linux.console" | file_lines_alike) \
      <(file_lines_alike < "$case_dir/windows.console") &&
    [ "$before_linux" = "$(listing "$case_dir/linux")" ] &&
    [ "$before_windows" = "$(listing "$case_dir/windows")" ]; then
    printf '%-12s --check status %s: same\n' "$scenario" "$(cat "$case_dir/windows.status")"
  else
    printf '%-12s --check: differs\n' "$scenario"
    failures=$((failures + 1))
    diff <(sed 's/$/\r/' "$case_dir/linux.console" | file_lines_alike | od -An -c -w16 -v) \
      <(file_lines_alike < "$case_dir/windows.console" | od -An -c -w16 -v) | sed 's/^/    /' || true
    [ "$before_windows" = "$(listing "$case_dir/windows")" ] || echo "  the Windows build wrote a file"
  fi
}
for scenario in wc ansi replace lf bom-lf-cr short empty-path same-file empty-plain directory \
  missing-dir bad-name; do
  compare_check "$scenario"
done
if ! grep -q '^configuration OK'$'\r''$' "$work/check-replace/windows.console" ||
  ! grep -q 'would be replaced' "$work/check-replace/windows.console"; then
  echo "replace      --check: the Windows build did not find the file to replace"
  failures=$((failures + 1))
fi



expect_status() {  # name, expected status, status file, console file
  local status
  status=$(cat "$3")
  if [ "$status" = "$2" ] && grep -q "Error : $2 " "$4"; then
    printf '%-12s status %s: as expected\n' "$1" "$status"
  else
    printf '%-12s status %s: expected %s\n' "$1" "$status" "$2"
    failures=$((failures + 1))
  fi
}

# A drive that exists on Windows is a drive; one that does not is error 68.
mkdir -p "$work/drives/windows"
run_build "$work/drives/windows" "$when" wine "$windows" 'Q:\NO\XMAS.CFG'
expect_status "no-drive" 68 "$work/drives/windows.status" "$work/drives/windows.console"
run_build "$work/drives/windows" "$when" wine "$windows" 'C:\NO-SUCH-DIR\XMAS.CFG'
expect_status "drive-c" 76 "$work/drives/windows.status" "$work/drives/windows.console"

# A display file that another program holds open without sharing is error 70. The plain file is
# held, so the ANSI file's new contents are already open when the run fails: they are removed,
# and the old ANSI file stays as it was.
lock=$work/lock/windows
mkdir -p "$lock/out"
cp "$examples/ansi.cfg" "$lock/xmas.cfg"
printf "yesterday's screen" > "$lock/out/xmas.ans"
(cd "$lock" && exec wine "$hold_file" 'out\xmas.asc' 30 > held.txt) &
holder=$!
for _ in $(seq 100); do grep -q held "$lock/held.txt" 2> /dev/null && break; sleep 0.1; done
rm -f "$lock/held.txt"
run_build "$lock" "$when" wine "$windows" xmas.cfg
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
expect_status "locked" 70 "$work/lock/windows.status" "$work/lock/windows.console"
[ "$(cat "$lock/out/xmas.ans")" = "yesterday's screen" ] && [ ! -s "$lock/out/xmas.asc" ] ||
  { echo "a file of the failed run was changed"; failures=$((failures + 1)); }
[ "$(ls -A "$lock")" = "$(printf 'out\nxmas.cfg')" ] &&
  [ "$(ls -A "$lock/out")" = "$(printf 'xmas.ans\nxmas.asc')" ] ||
  { echo "left in the directory: $(ls -AR "$lock" | tr '\n' ' ')"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "windows: same as linux" || { echo "windows: $failures difference(s)"; exit 1; }
