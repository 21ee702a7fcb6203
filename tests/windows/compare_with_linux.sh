#!/usr/bin/env bash
# The Windows build under wine against the Linux build: the same configuration at the same local
# time must give the same console bytes, the same exit status and byte-identical files, on the
# cases of tests/support/compare_builds.sh (both designs, Christmas Day, 26 to 31 December, dates
# up to both ends of the range and past them, every configuration error, large files).
# Then what only Windows has: a real missing drive (68), wine's Z: drive that leads to the root of
# the Linux file system, the device NUL, a file under a sharing lock (70), and one that may be
# written but not replaced (70, the pair put back).
# Usage: compare_with_linux.sh LINUX_YULIRA WINDOWS_YULIRA_EXE HOLD_FILE_EXE CLOCK_LIBRARY
#
# Both builds read a clock fixed by the tests' clock preload. It reaches the Windows build too: wine's ntdll
# asks the host's clock_gettime for the system time from within the program's own process, where
# the preloaded library answers. The monotonic clock stays real, since wine times its waits by it,
# and so do file times, by which wine decides whether its prefix needs updating.
# wine runs in a prefix of its own with a server started on the real clock, so no other wine
# user shares the server, and nothing here depends on a prefix outside the run.
. "$(dirname "$0")/../support/step_trap.sh"
linux=$1 windows=$2 hold_file=$3 clock_library=$4
[ -f "$clock_library" ] || { echo "no clock preload at $clock_library"; exit 1; }
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-wine-XXXXXX)
export WINEPREFIX=$work/wineprefix
# The scenarios' scratch mounts and immutable directories go before the directory itself.
cleanup() {
  wineserver -k 2> /dev/null || true
  grep -F " $work/" /proc/mounts | cut -d' ' -f2 | while read -r mounted; do umount "$mounted"; done
  find "$work" -type d -name screens -exec chattr -i {} + 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
quietly wineboot --init
wineserver -w
wineserver -p
here=$(cd "$(dirname "$0")" && pwd)
reference_name=linux reference_command=("$linux")
other_name=windows other_command=(wine "$windows") other_lines_end_in_crlf=yes
. "$here/../support/compare_builds.sh"
compare_every_case
when="2026-12-08 12:00:00"
# The file rules, run by both builds alike.
compare "$when" config-dir adir  # a directory is no configuration: 75
compare "$when" config-link xmas.cfg
compare "$when" config-dotdot xmas.cfg
compare "$when" dotdot-pair xmas.cfg
compare "$when" pair-link xmas.cfg
compare "$when" in-place xmas.cfg
expect_count in-place "$when" 17
compare "$when" full-disk xmas.cfg

# --check on both builds: the same lines and status, but for the form of the resolved paths
# (Z:\tmp\...\windows\... against /tmp/.../linux/..., in the case typed on Windows, as found on
# Linux), the host's line ends and the reason before the error report, which names the path in
# the host's form and gives the host's own words for a system error (the reason lines are
# compared, situation by situation, by tests/e2e/windows_errors_test.cpp); and neither writes
# anything.
listing() { (cd "$1" && find . -printf '%p %y %s %T@\n' | sort); }
file_lines_alike() {  # the display file lines' paths in one form, in small letters; no reason;
  # the advice for a relative path in no host's words
  sed -E 's/(" is relative: .* starts in; )write the whole path.*$/\1(the host'"'"'s advice)/' |
  sed -E '/^(WC!3\.x|ANSI|plain) file: /{ s/Z://; s/\\/\//g; s/\/(linux|windows)\//\/side\//; y/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz/; }' |
    awk 'NR > 1 && !/^Error :/ { print previous } { previous = $0 } END { if (NR) print previous }'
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

# NUL, the device, is no configuration (75, as /dev/null is on Linux); as a display file it takes
# the file and the run goes on.
mkdir -p "$work/nul/windows"
run_build "$work/nul/windows" "$when" wine "$windows" NUL
expect_status "nul-config" 75 "$work/nul/windows.status" "$work/nul/windows.console"
printf 'B\r\n\r\nxmas.ans\r\nNUL\r\n' > "$work/nul/windows/xmas.cfg"
run_build "$work/nul/windows" "$when" wine "$windows" xmas.cfg
if [ "$(cat "$work/nul/windows.status")" = 0 ] && [ -s "$work/nul/windows/xmas.ans" ] &&
  [ "$(ls "$work/nul/windows")" = "$(printf 'xmas.ans\nxmas.cfg')" ]; then
  printf '%-12s status 0: as expected\n' nul-display
else
  printf '%-12s status %s, files %s\n' nul-display "$(cat "$work/nul/windows.status")" \
    "$(ls "$work/nul/windows" | tr '\n' ' ')"
  failures=$((failures + 1))
fi

# wine's Z: is the root of the Linux file system: a configuration named by its Z: path is read,
# and its display file is the one the Linux build writes.
zdrive=$work/zdrive/windows
mkdir -p "$zdrive/out"
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
printf 'Test Board BBS\r\nWC\r\n%s\r\n\r\n' "$(windows_path "$zdrive/out/xmas.bbs")" > "$zdrive/xmas.cfg"
run_build "$zdrive" "$when" wine "$windows" "$(windows_path "$zdrive/xmas.cfg")"
if [ "$(cat "$work/zdrive/windows.status")" = 0 ] &&
  cmp -s "$zdrive/out/xmas.bbs" "$work/wc/${when//[ :]/-}/linux/out/xmas.bbs"; then
  printf '%-12s status 0: as expected\n' z-drive
else
  printf '%-12s status %s: not the Linux build'"'"'s file\n' z-drive "$(cat "$work/zdrive/windows.status")"
  failures=$((failures + 1))
fi


# Readers that hold a display file, with each sharing mode: tests/windows/readers.sh.

echo "windows: wine's own start failed and was tried again $tool_retries time(s)"
[ "$failures" -eq 0 ] && echo "windows: same as linux" || { echo "windows: $failures difference(s)"; exit 1; }
