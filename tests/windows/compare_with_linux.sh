#!/usr/bin/env bash
# The Windows build under wine against the Linux build: the same configuration on the same
# (real) date must give the same console bytes, the same exit status and byte-identical files.
# Then what only Windows has: a real missing drive (68) and a file under a sharing lock (70).
# Usage: compare_with_linux.sh LINUX_YULIRA WINDOWS_YULIRA_EXE HOLD_FILE_EXE
set -euo pipefail
linux=$1 windows=$2 hold_file=$3
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-wine-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes a scenario's files into the directory given: a configuration (or none) and extras.
prepare() {
  local dir=$1 scenario=$2
  mkdir -p "$dir"
  case "$scenario" in
    wc) printf 'Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    ansi) printf '"Joe, the Board"\r\nansi\r\nDisplay\\xmas.ans\r\ndisplay/XMAS.ASC\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/display" ;;
    replace) printf 'Test Board BBS\r\nwc\r\nxmas.bbs\r\n\r\n' > "$dir/xmas.cfg"
      head -c 9000 /dev/zero | tr '\0' 'x' > "$dir/xmas.bbs" ;;
    short) printf 'Test Board BBS\r\nWC\r\n' > "$dir/xmas.cfg" ;;
    empty-path) printf 'Test Board BBS\r\nWC\r\n\r\n\r\n' > "$dir/xmas.cfg" ;;
    same-file) printf 'B\r\n\r\nxmas.ans\r\nXMAS.ANS\r\n' > "$dir/xmas.cfg" ;;
    empty-plain) printf 'B\r\n\r\nxmas.ans\r\n\r\n' > "$dir/xmas.cfg" ;;
    directory) printf 'B\r\nWC\r\nadir\r\n\r\n' > "$dir/xmas.cfg"; mkdir "$dir/adir" ;;
    missing-dir) printf 'B\r\nWC\r\nnodir\\xmas.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    bad-name) printf 'B\r\nWC\r\nx*.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    *) ;;
  esac
}

# Runs one build in its own copy of the scenario; leaves console.out and status beside the files.
run_build() {
  local dir=$1 program=$2
  shift 2
  (cd "$dir" && { if [[ $program == *.exe ]]; then wine "$program" "$@"; else "$program" "$@"; fi; } \
    > ../"$(basename "$dir")".console; echo $? > ../"$(basename "$dir")".status) || true
}

compare() {
  local scenario=$1
  shift
  prepare "$work/$scenario/linux" "$scenario"
  prepare "$work/$scenario/windows" "$scenario"
  run_build "$work/$scenario/linux" "$linux" "$@"
  run_build "$work/$scenario/windows" "$windows" "$@"
  local result=same
  if [ "${host_text:-no}" = yes ]; then
    # Lines that end as each host's text does: LF on Linux, CR LF on Windows.
    sed 's/$/\r/' "$work/$scenario/linux.console" | cmp -s - "$work/$scenario/windows.console" ||
      result="console differs"
  else
    cmp -s "$work/$scenario/linux.console" "$work/$scenario/windows.console" || result="console differs"
  fi
  cmp -s "$work/$scenario/linux.status" "$work/$scenario/windows.status" || result="status differs"
  diff -r "$work/$scenario/linux" "$work/$scenario/windows" > /dev/null || result="files differ"
  printf '%-12s status %s: %s\n' "$scenario" "$(cat "$work/$scenario/windows.status")" "$result"
  if [ "$result" != same ]; then
    failures=$((failures + 1))
    echo "  linux status $(cat "$work/$scenario/linux.status"), console:"; od -c "$work/$scenario/linux.console" | head -n 5
    echo "  windows console:"; od -c "$work/$scenario/windows.console" | head -n 5
    diff -r "$work/$scenario/linux" "$work/$scenario/windows" | head -n 5 || true
  fi
}

compare wc xmas.cfg
compare ansi XMAS.CFG
compare replace xmas.cfg
compare usage
host_text=yes compare help --help
host_text=yes compare version --version
compare help-and-more --help x
compare missing missing.cfg
compare missing-dir-config 'nodir\x.cfg'
compare wildcard '*.cfg'
compare drive 'Q:\XMAS.CFG'
compare short xmas.cfg
compare empty-path xmas.cfg
compare same-file xmas.cfg
compare empty-plain xmas.cfg
compare directory xmas.cfg
compare missing-dir xmas.cfg
compare bad-name xmas.cfg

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
run_build "$work/drives/windows" "$windows" 'Q:\NO\XMAS.CFG'
expect_status "no-drive" 68 "$work/drives/windows.status" "$work/drives/windows.console"
run_build "$work/drives/windows" "$windows" 'C:\NO-SUCH-DIR\XMAS.CFG'
expect_status "drive-c" 76 "$work/drives/windows.status" "$work/drives/windows.console"

# A display file that another program holds open without sharing is error 70, and stays as it was.
lock=$work/lock/windows
prepare "$lock" wc
(cd "$lock" && exec wine "$hold_file" xmas.bbs 30 > held.txt) &
holder=$!
for _ in $(seq 100); do grep -q held "$lock/held.txt" 2> /dev/null && break; sleep 0.1; done
rm -f "$lock/held.txt"
run_build "$lock" "$windows" xmas.cfg
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
expect_status "locked" 70 "$work/lock/windows.status" "$work/lock/windows.console"
[ ! -s "$lock/xmas.bbs" ] || { echo "locked file was changed"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "windows: same as linux" || { echo "windows: $failures difference(s)"; exit 1; }
