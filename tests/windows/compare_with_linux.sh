#!/usr/bin/env bash
# The Windows build under wine against the Linux build: the same configuration at the same local
# time must give the same console bytes, the same exit status and byte-identical files. Every run
# covers both designs, Christmas Day and 26 to 31 December, whatever the real date.
# Then what only Windows has: a real missing drive (68), wine's Z: drive that leads to the root of
# the Linux file system, the device NUL, a file under a sharing lock (70), and one that may be
# written but not replaced (70, the pair put back).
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
# The scenarios' scratch mounts and immutable directories go before the directory itself.
cleanup() {
  wineserver -k 2> /dev/null || true
  grep -F " $work/" /proc/mounts | cut -d' ' -f2 | while read -r mounted; do umount "$mounted"; done
  find "$work" -type d -name screens -exec chattr -i {} + 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot --init > /dev/null 2>&1
wineserver -w
wineserver -p
failures=0

here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../examples
. "$here/../support/faketime.sh"

# DATE_TIME COMMAND...: runs the command with the local time (UTC) starting at the given moment.
at_time() {
  local when=$1
  shift
  at_fixed_time "$faketime" "$when" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$@"
}

# Writes a scenario's files into the directory given: a configuration (or none) and extras.
prepare() {
  local dir=$1 scenario=$2
  mkdir -p "$dir"
  case "$scenario" in
    wc) cp "$examples/wc.cfg" "$dir/xmas.cfg"
      mkdir "$dir/out" ;;
    ansi) printf '"Joe, the Board"\r\nansi\r\nDisplay\\xmas.ans\r\ndisplay/XMAS.ASC\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/display" ;;
    replace) printf 'Test Board BBS\r\nwc\r\nxmas.bbs\r\n\r\n' > "$dir/xmas.cfg"
      head -c 9000 /dev/zero | tr '\0' 'x' > "$dir/xmas.bbs" ;;
    lf) printf 'Test Board BBS\nWC\nxmas.bbs\n\n' > "$dir/xmas.cfg" ;;
    bom-lf-cr) printf '\xef\xbb\xbfTest Board BBS\n\r\n\rxmas.ans\n\rxmas.asc\n\r' > "$dir/xmas.cfg" ;;
    short) printf 'Test Board BBS\r\nWC\r\n' > "$dir/xmas.cfg" ;;
    empty-path) printf 'Test Board BBS\r\nWC\r\n\r\n\r\n' > "$dir/xmas.cfg" ;;
    same-file) printf 'B\r\n\r\nxmas.ans\r\nXMAS.ANS\r\n' > "$dir/xmas.cfg" ;;
    empty-plain) printf 'B\r\n\r\nxmas.ans\r\n\r\n' > "$dir/xmas.cfg" ;;
    directory) printf 'B\r\nWC\r\nadir\r\n\r\n' > "$dir/xmas.cfg"; mkdir "$dir/adir" ;;
    config-dir) mkdir "$dir/adir" ;;
    missing-dir) printf 'B\r\nWC\r\nnodir\\xmas.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    bad-name) printf 'B\r\nWC\r\nx*.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    # The configuration by another name of the same file: never written.
    config-link) printf 'B\r\nWC\r\nother.cfg\r\n\r\n' > "$dir/xmas.cfg"
      ln "$dir/xmas.cfg" "$dir/other.cfg" ;;
    config-dotdot) printf 'B\r\nWC\r\nsub\\..\\XMAS.CFG\r\n\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/sub" ;;
    # One old file by two names: the twin a hard link to the ANSI file.
    pair-link) printf 'B\r\n\r\nxmas.ans\r\nxmas.asc\r\n' > "$dir/xmas.cfg"
      printf 'old screen' > "$dir/xmas.ans"
      ln "$dir/xmas.ans" "$dir/xmas.asc" ;;
    # One new file by two spellings: refused before either exists.
    dotdot-pair) printf 'B\r\n\r\nsub\\..\\xmas.ans\r\nxmas.ans\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/sub" ;;
    # A directory that takes no new file (immutable) and an old file longer than the new one,
    # written in place: cut to the new picture.
    in-place) printf 'Test Board BBS\r\nwc\r\nscreens\\xmas.bbs\r\n\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/screens"
      head -c 20000 /dev/zero | tr '\0' 'x' > "$dir/screens/xmas.bbs"
      chattr +i "$dir/screens" ;;
    # Room on the disk for the new ANSI file, not for its twin.
    full-disk) printf 'Test Board BBS\r\n\r\ndisk\\xmas.ans\r\ndisk\\xmas.asc\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/disk"
      mount -t tmpfs -o size=16k tmpfs "$dir/disk"
      printf 'old ansi' > "$dir/disk/xmas.ans"
      printf 'old plain' > "$dir/disk/xmas.asc"
      printf 'a page' > "$dir/disk/filler" ;;
    *) ;;
  esac
}

# Runs one build at a local time in its own copy of the scenario; leaves NAME.console and
# NAME.status beside the directory NAME.
run_build() {
  local dir=$1 when=$2 program=$3
  shift 3
  local name
  name=$(basename "$dir")
  (cd "$dir" && { if [[ $program == *.exe ]]; then at_time "$when" wine "$program" "$@"; else
    at_time "$when" "$program" "$@"; fi; } > ../"$name".console; echo $? > ../"$name".status) || true
}

# Bytes as od shows them, one line per 16, for a diff that shows where two outputs part.
dump() { od -An -c -w16 -v "$1"; }

# Every way in which the two runs of a case differ, each shown in full.
report_differences() {
  local case_dir=$1
  if ! cmp -s "$case_dir/linux.status" "$case_dir/windows.status"; then
    echo "  status: linux $(cat "$case_dir/linux.status"), windows $(cat "$case_dir/windows.status")"
  fi
  if ! cmp -s "$case_dir/linux.console" "$case_dir/windows.console"; then
    echo "  console (< linux, > windows):"
    diff <(dump "$case_dir/linux.console") <(dump "$case_dir/windows.console") | sed 's/^/    /' || true
  fi
  local file
  while IFS= read -r -d '' file; do
    file=${file#"$case_dir/linux/"}
    if [ ! -e "$case_dir/windows/$file" ]; then
      echo "  file $file: only the linux build wrote it"
    elif ! cmp -s "$case_dir/linux/$file" "$case_dir/windows/$file"; then
      echo "  file $file (< linux, > windows):"
      diff <(dump "$case_dir/linux/$file") <(dump "$case_dir/windows/$file") | sed 's/^/    /' || true
    fi
  done < <(find "$case_dir/linux" -type f -print0 | sort -z)
  while IFS= read -r -d '' file; do
    file=${file#"$case_dir/windows/"}
    [ -e "$case_dir/linux/$file" ] || echo "  file $file: only the windows build wrote it"
  done < <(find "$case_dir/windows" -type f -print0 | sort -z)
}

# DATE_TIME SCENARIO ARGUMENTS...: both builds on their own copy of the scenario at that time.
compare() {
  local when=$1 scenario=$2
  shift 2
  local case_dir="$work/$scenario/${when//[ :]/-}"
  prepare "$case_dir/linux" "$scenario"
  prepare "$case_dir/windows" "$scenario"
  run_build "$case_dir/linux" "$when" "$linux" "$@"
  run_build "$case_dir/windows" "$when" "$windows" "$@"
  local console_same=yes
  if [ "${host_text:-no}" = yes ]; then
    # Lines that end as each host's text does: LF on Linux, CR LF on Windows.
    sed 's/$/\r/' "$case_dir/linux.console" | cmp -s - "$case_dir/windows.console" || console_same=no
  else
    cmp -s "$case_dir/linux.console" "$case_dir/windows.console" || console_same=no
  fi
  if cmp -s "$case_dir/linux.status" "$case_dir/windows.status" && [ "$console_same" = yes ] &&
    diff -r "$case_dir/linux" "$case_dir/windows" > /dev/null; then
    printf '%-12s %s status %s: same\n' "$scenario" "$when" "$(cat "$case_dir/windows.status")"
  else
    printf '%-12s %s: differs\n' "$scenario" "$when"
    failures=$((failures + 1))
    report_differences "$case_dir"
  fi
}

# The Linux console must show the day's count: otherwise the clock was not fixed at all, and two
# runs on the real date would agree as well.
expect_count() {  # scenario, date and time, count
  local console="$work/$1/${2//[ :]/-}/linux.console"
  if ! grep -Eq "There are +$3 days left till Christmas" "$console"; then
    printf '%-12s %s: the Linux build did not count %s days\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# Both designs (odd counts: the tree, even: the greeting), Christmas Day, and each day after it.
for day in "2026-12-08 12:00:00 17" "2026-12-21 12:00:00 4" "2026-12-25 12:00:00 0" \
  "2026-12-26 12:00:00 364" "2026-12-27 12:00:00 363" "2026-12-28 12:00:00 362" \
  "2026-12-29 12:00:00 361" "2026-12-30 12:00:00 360" "2026-12-31 12:00:00 359"; do
  when=${day% *} count=${day##* }
  compare "$when" wc xmas.cfg
  expect_count wc "$when" "$count"
  compare "$when" ansi XMAS.CFG
  expect_count ansi "$when" "$count"
done
when="2026-12-08 12:00:00"
compare "$when" replace xmas.cfg
for scenario in lf bom-lf-cr; do  # line ends of Linux and a byte-order mark: a run that ends well
  compare "$when" "$scenario" xmas.cfg
  expect_count "$scenario" "$when" 17
done
compare "$when" usage
host_text=yes compare "$when" help --help
host_text=yes compare "$when" version --version
compare "$when" help-and-more --help x
compare "$when" missing missing.cfg
compare "$when" missing-dir-config 'nodir\x.cfg'
compare "$when" wildcard '*.cfg'
compare "$when" drive 'Q:\XMAS.CFG'
compare "$when" short xmas.cfg
compare "$when" empty-path xmas.cfg
compare "$when" same-file xmas.cfg
compare "$when" empty-plain xmas.cfg
compare "$when" directory xmas.cfg
compare "$when" missing-dir xmas.cfg
compare "$when" bad-name xmas.cfg
compare "$when" config-dir adir  # a directory is no configuration: 75
compare "$when" config-link xmas.cfg
compare "$when" config-dotdot xmas.cfg
compare "$when" dotdot-pair xmas.cfg
compare "$when" pair-link xmas.cfg
compare "$when" in-place xmas.cfg
expect_count in-place "$when" 17
compare "$when" full-disk xmas.cfg
compare "2078-12-26 00:00:00" wc xmas.cfg  # the next Christmas is out of range: error 5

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
run_build "$work/drives/windows" "$when" "$windows" 'Q:\NO\XMAS.CFG'
expect_status "no-drive" 68 "$work/drives/windows.status" "$work/drives/windows.console"
run_build "$work/drives/windows" "$when" "$windows" 'C:\NO-SUCH-DIR\XMAS.CFG'
expect_status "drive-c" 76 "$work/drives/windows.status" "$work/drives/windows.console"

# NUL, the device, is no configuration (75, as /dev/null is on Linux); as a display file it takes
# the file and the run goes on.
mkdir -p "$work/nul/windows"
run_build "$work/nul/windows" "$when" "$windows" NUL
expect_status "nul-config" 75 "$work/nul/windows.status" "$work/nul/windows.console"
printf 'B\r\n\r\nxmas.ans\r\nNUL\r\n' > "$work/nul/windows/xmas.cfg"
run_build "$work/nul/windows" "$when" "$windows" xmas.cfg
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
run_build "$zdrive" "$when" "$windows" "$(windows_path "$zdrive/xmas.cfg")"
if [ "$(cat "$work/zdrive/windows.status")" = 0 ] &&
  cmp -s "$zdrive/out/xmas.bbs" "$work/wc/${when//[ :]/-}/linux/out/xmas.bbs"; then
  printf '%-12s status 0: as expected\n' z-drive
else
  printf '%-12s status %s: not the Linux build'"'"'s file\n' z-drive "$(cat "$work/zdrive/windows.status")"
  failures=$((failures + 1))
fi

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
run_build "$lock" "$when" "$windows" xmas.cfg
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
expect_status "locked" 70 "$work/lock/windows.status" "$work/lock/windows.console"
[ "$(cat "$lock/out/xmas.ans")" = "yesterday's screen" ] && [ ! -s "$lock/out/xmas.asc" ] ||
  { echo "a file of the failed run was changed"; failures=$((failures + 1)); }
[ "$(ls -A "$lock")" = "$(printf 'out\nxmas.cfg')" ] &&
  [ "$(ls -A "$lock/out")" = "$(printf 'xmas.ans\nxmas.asc')" ] ||
  { echo "left in the directory: $(ls -AR "$lock" | tr '\n' ' ')"; failures=$((failures + 1)); }

# A reader that shares the plain file for writing but not for deletion: the new ANSI file has
# taken its place when the twin's cannot, and is put back; the old pair stays, and nothing else.
shared=$work/shared/windows
mkdir -p "$shared/out"
cp "$examples/ansi.cfg" "$shared/xmas.cfg"
printf "yesterday's screen" > "$shared/out/xmas.ans"
printf "yesterday's text" > "$shared/out/xmas.asc"
(cd "$shared" && exec wine "$hold_file" 'out\xmas.asc' 30 read-only > held.txt) &
holder=$!
for _ in $(seq 100); do grep -q held "$shared/held.txt" 2> /dev/null && break; sleep 0.1; done
rm -f "$shared/held.txt"
run_build "$shared" "$when" "$windows" xmas.cfg
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
expect_status "shared-read" 70 "$work/shared/windows.status" "$work/shared/windows.console"
[ "$(cat "$shared/out/xmas.ans")" = "yesterday's screen" ] &&
  [ "$(cat "$shared/out/xmas.asc")" = "yesterday's text" ] &&
  [ "$(ls -A "$shared/out")" = "$(printf 'xmas.ans\nxmas.asc')" ] ||
  { echo "shared-read: the pair was not put back: $(ls -A "$shared/out" | tr '\n' ' ')"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "windows: same as linux" || { echo "windows: $failures difference(s)"; exit 1; }
