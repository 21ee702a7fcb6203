#!/usr/bin/env bash
# A Windows sysop's week with the Windows build under wine, in a prefix of its own: the
# configuration saved as UTF-8, UTF-16 and in the ANSI code page (1252, and 1250 for Polish)
# naming existing files with é, Ś and a name outside any code page, the configuration's own path
# outside it too; paths in double quotes as Windows writes them; display paths of 245 to 260
# characters and a read-only volume, where --check ends as the run ends; devices, of which only
# NUL is written; a symbolic link, which stays one; a drive whose target is gone; and the daily
# task of docs/windows.md, whose failed run's reason lands in yulira.log beside the program.
# Usage: sysop_week.sh WINDOWS_YULIRA_EXE HELPER_DIR CLOCK_LIBRARY WINDOWS_DOC (docs/windows.md)
# (HELPER_DIR holds run_line.exe)
set -euo pipefail
export LC_ALL=C.UTF-8  # wine reads Linux file names as UTF-8 only in a UTF-8 locale
windows=$1 helpers=$2 clock_library=$3 windows_doc=$4
. "$(dirname "$0")/../support/fixed_clock.sh"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-sysop-XXXXXX)
export WINEPREFIX=$work/wineprefix
mounted=
cleanup() {
  wineserver -k 2> /dev/null || true
  [ -z "$mounted" ] || umount "$mounted" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot --init > /dev/null 2>&1
wineserver -w
wineserver -p
failures=0
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }
tree_day="2026-12-08 12:00:00"
win() { local form="Z:$1"; echo "${form//\//\\}"; }  # a Linux path as wine names it

# DIR NAME [LC_ALL] -- ARGUMENTS...: the program in DIR; status, console and reason in DIR/NAME.*.
run_as() {
  local dir=$1 name=$2 locale=$LC_ALL
  shift 2
  if [ "$1" != -- ]; then locale=$1; shift; fi
  shift
  (cd "$dir" && LC_ALL=$locale at_fixed_time "$clock_library" "$tree_day" timeout 60 \
    wine "$windows" "$@" > "$name.console" 2> "$name.reason"
    echo $? > "$name.status") || true
}
# The same through run_line: the command line after the program's name exactly as given.
run_line_as() {
  local dir=$1 name=$2 line=$3
  (cd "$dir" && at_fixed_time "$clock_library" "$tree_day" timeout 60 \
    wine "$helpers/run_line.exe" "$(win "$windows") $line" > "$name.console" 2> "$name.reason"
    echo $? > "$name.status") || true
}
status_of() { cat "$1.status"; }
# The reason line of --check (the line before "Error : N") and the run's, CR dropped.
check_reason() { tr -d '\r' < "$1.console" | grep -B1 '^Error :' | head -1; }
run_reason() { tr -d '\r' < "$1.reason" | sed -E 's/^yulira: //; s/ \(error [0-9]+\)$//'; }

# The day's picture, by an ASCII path.
reference=$work/reference
mkdir -p "$reference"
printf 'Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > "$reference/xmas.cfg"
run_as "$reference" run -- xmas.cfg
[ "$(status_of "$reference/run")" = 0 ] || { echo "the ASCII run failed"; exit 1; }

echo "configurations as Notepad saves them, naming existing files beyond ASCII"
# NAME LOCALE ENCODING DIRECTORY FILE: DIRECTORY/FILE (UTF-8 here) exists; the configuration
# names it in ENCODING (utf-8, utf-16, or a code page iconv knows), with CR LF line ends.
unicode_case() {
  local name=$1 locale=$2 encoding=$3 directory=$4 file=$5
  local case_dir=$work/unicode/$name
  mkdir -p "$case_dir/$directory"
  printf "yesterday's screen" > "$case_dir/$directory/$file"
  local text
  text=$(printf 'Test Board BBS\r\nWC\r\n%s\\%s\\%s\r\n\r\n' "$(win "$case_dir")" "$directory" "$file")
  case $encoding in
    utf-8) printf '\xEF\xBB\xBF%s' "$text" > "$case_dir/xmas.cfg" ;;  # Notepad's mark
    utf-16) { printf '\xFF\xFE'; printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE; } > "$case_dir/xmas.cfg" ;;
    *) printf '%s' "$text" | iconv -f UTF-8 -t "$encoding" > "$case_dir/xmas.cfg" ;;
  esac
  run_as "$case_dir" check "$locale" -- --check xmas.cfg
  run_as "$case_dir" run "$locale" -- xmas.cfg
  local shown
  shown=$(tr -d '\r' < "$case_dir/check.console" | grep -a '^WC!3.x file: ' | iconv -f "${encoding/utf-16/utf-8}" -t UTF-8 2> /dev/null || true)
  [ "$(status_of "$case_dir/check")" = 0 ] && [ "$shown" = "WC!3.x file: $(win "$case_dir")\\$directory\\$file (exists; would be replaced)" ] ||
    fail "$name: --check says $(status_of "$case_dir/check"): $shown $(check_reason "$case_dir/check")"
  [ "$(status_of "$case_dir/run")" = 0 ] || fail "$name: the run ended $(status_of "$case_dir/run"): $(run_reason "$case_dir/run")"
  cmp -s "$case_dir/$directory/$file" "$reference/xmas.bbs" || fail "$name: the existing file was not replaced"
  [ "$(ls -A "$case_dir/$directory")" = "$file" ] || fail "$name: the directory holds $(ls -A "$case_dir/$directory" | tr '\n' ' ')"
  echo "  $name: --check and the run name $directory\\$file"
}
unicode_case utf8-e C.UTF-8 utf-8 'Affichés' 'Noël.bbs'
unicode_case utf16-e C.UTF-8 utf-16 'Affichés' 'Noël.bbs'
unicode_case cp1252-e C.UTF-8 CP1252 'Affichés' 'Noël.bbs'
unicode_case utf8-s C.UTF-8 utf-8 'Święta' 'Życzenia.bbs'
unicode_case utf16-s C.UTF-8 utf-16 'Święta' 'Życzenia.bbs'
# Wine takes the ANSI code page from the Linux locale (1250 for Polish): one made here.
mkdir -p "$work/locale"
localedef -i pl_PL -f UTF-8 "$work/locale/pl_PL.UTF-8" > /dev/null 2>&1 ||
  { echo "localedef could not make pl_PL.UTF-8 (the locales package)"; exit 1; }
LOCPATH=$work/locale unicode_case cp1250-s pl_PL.UTF-8 CP1250 'Święta' 'Życzenia.bbs'
unicode_case utf8-outside C.UTF-8 utf-8 'Święta ☃' 'ゆき.bbs'
unicode_case utf16-outside C.UTF-8 utf-16 'Święta ☃' 'ゆき.bbs'
# The configuration's own path outside the code page, on the command line.
outside=$work/unicode/utf8-s/Święta
cp "$work/unicode/utf8-s/xmas.cfg" "$outside/XMAS.CFG"
run_as "$work/unicode" config-outside -- "$(win "$outside")\\XMAS.CFG"
[ "$(status_of "$work/unicode/config-outside")" = 0 ] ||
  fail "a configuration at $(win "$outside")\\XMAS.CFG: the run ended $(status_of "$work/unicode/config-outside")"

echo "paths in double quotes, as cmd, Explorer and Task Scheduler write them"
quoted="$work/quoted/my board"
mkdir -p "$quoted"
printf 'Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > "$quoted/xmas.cfg"
for line in "\"$(win "$quoted")\\xmas.cfg\"" "--check \"$(win "$quoted")\\xmas.cfg\"" \
  '"xmas.cfg"' '--check "xmas.cfg"' "--preview \"$(win "$quoted")\\xmas.cfg\" 2026-12-08"; do
  rm -f "$quoted/xmas.bbs"
  run_line_as "$quoted" quoted "$line"
  [ "$(status_of "$quoted/quoted")" = 0 ] || fail "$line: status $(status_of "$quoted/quoted"): $(run_reason "$quoted/quoted")"
  case $line in
    --*) [ ! -e "$quoted/xmas.bbs" ] || fail "$line wrote a file" ;;
    *) cmp -s "$quoted/xmas.bbs" "$reference/xmas.bbs" || fail "$line: the picture is not the day's" ;;
  esac
  echo "  yulira.exe $line: status $(status_of "$quoted/quoted")"
done

echo "long display paths: --check ends as the run ends"
# A directory whose whole path is 200 characters, and a name that makes the file's LENGTH.
long=$work/long
base=$(win "$long")
pad=$((200 - ${#base} - 1))
long_dir=$long/$(printf 'd%.0s' $(seq "$pad"))
mkdir -p "$long_dir"
for length in 240 245 246 250 259 260; do
  name=$(printf 'n%.0s' $(seq $((length - 201 - 4)))).bbs
  printf 'Test Board BBS\r\nWC\r\n%s\\%s\r\n\r\n' "$(win "$long_dir")" "$name" > "$long/xmas.cfg"
  printf "yesterday's screen" > "$long_dir/$name"
  run_as "$long" check -- --check xmas.cfg
  run_as "$long" run -- xmas.cfg
  check_status=$(status_of "$long/check") run_status=$(status_of "$long/run")
  echo "  $length characters: --check $check_status, the run $run_status"
  [ "$check_status" = "$run_status" ] || fail "$length characters: --check ends $check_status, the run $run_status"
  if [ "$run_status" != 0 ]; then
    [ "$(check_reason "$long/check")" = "$(run_reason "$long/run")" ] ||
      fail "$length characters: --check says $(check_reason "$long/check"), the run $(run_reason "$long/run")"
    [ "$(cat "$long_dir/$name")" = "yesterday's screen" ] || fail "$length characters: a refused run changed the file"
  fi
  # The run's new file is 14 characters longer: Windows takes 259 at most.
  [ "$length" -le 245 ] && [ "$run_status" != 0 ] && fail "$length characters: refused"
  [ "$length" -gt 245 ] && [ "$run_status" != 64 ] && fail "$length characters: not refused with 64"
  rm -f "$long_dir/$name"
done

echo "a read-only volume: --check ends as the run ends"
volume=$work/volume
mkdir -p "$volume/ro"
mount -t tmpfs -o size=64k tmpfs "$volume/ro"
mounted=$volume/ro
printf "yesterday's screen" > "$volume/ro/xmas.bbs"
mount -o remount,ro "$volume/ro"
printf 'Test Board BBS\r\nWC\r\nro\\xmas.bbs\r\n\r\n' > "$volume/xmas.cfg"
run_as "$volume" check -- --check xmas.cfg
run_as "$volume" run -- xmas.cfg
echo "  --check $(status_of "$volume/check"), the run $(status_of "$volume/run"): $(run_reason "$volume/run")"
[ "$(status_of "$volume/check")" = 75 ] && [ "$(status_of "$volume/run")" = 75 ] &&
  [ "$(check_reason "$volume/check")" = "$(run_reason "$volume/run")" ] ||
  fail "a read-only volume: --check $(status_of "$volume/check") ($(check_reason "$volume/check")), the run $(status_of "$volume/run") ($(run_reason "$volume/run"))"
umount "$volume/ro"
mounted=

echo "devices: only NUL is written"
devices=$work/devices
mkdir -p "$devices"
for device in AUX COM1 '\\.\COM1' '\\.\PhysicalDrive0' CON con.bbs PRN LPT1 'C:\WC\lpt1.ans'; do
  printf 'Test Board BBS\r\nWC\r\n%s\r\n\r\n' "$device" > "$devices/xmas.cfg"
  run_as "$devices" check -- --check xmas.cfg
  run_as "$devices" run -- xmas.cfg
  reason=$(run_reason "$devices/run")
  echo "  $device: --check $(status_of "$devices/check"), the run $(status_of "$devices/run"): $reason"
  [ "$(status_of "$devices/check")" = 75 ] && [ "$(status_of "$devices/run")" = 75 ] &&
    [[ $reason == *": a device ("*"), not a file: of the devices, a run writes only NUL" ]] &&
    [ "$(check_reason "$devices/check")" = "$reason" ] || fail "$device is not refused as a device"
done
printf 'Test Board BBS\r\nWC\r\nNUL\r\n\r\n' > "$devices/xmas.cfg"
run_as "$devices" run -- xmas.cfg
[ "$(status_of "$devices/run")" = 0 ] || fail "NUL: the run ended $(status_of "$devices/run")"
run_as "$devices" config -- CON
[ "$(status_of "$devices/config")" = 75 ] &&
  [ "$(run_reason "$devices/config")" = "the command line: CON: a device (CON), not a regular file" ] ||
  fail "CON as the configuration: $(status_of "$devices/config"): $(run_reason "$devices/config")"
[ "$(ls -A "$devices" | grep -v -E '\.(console|reason|status)$')" = xmas.cfg ] ||
  fail "the device runs left $(ls -A "$devices" | tr '\n' ' ')"

echo "a display file that is a symbolic link stays one"
linked=$work/linked
mkdir -p "$linked/real"
printf "yesterday's screen" > "$linked/real/target.bbs"
ln -s real/target.bbs "$linked/xmas.bbs"
printf 'Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > "$linked/xmas.cfg"
run_as "$linked" run -- xmas.cfg
[ "$(status_of "$linked/run")" = 0 ] && [ -L "$linked/xmas.bbs" ] &&
  [ "$(readlink "$linked/xmas.bbs")" = real/target.bbs ] &&
  cmp -s "$linked/real/target.bbs" "$reference/xmas.bbs" &&
  [ "$(ls -A "$linked/real")" = target.bbs ] ||
  fail "the link: status $(status_of "$linked/run"), $(ls -l "$linked/xmas.bbs")"

echo "drives: one that does not exist, one whose target is gone"
drives=$work/drives
mkdir -p "$drives"
ln -s "$work/gone" "$WINEPREFIX/dosdevices/g:"
for drive in G Q; do
  printf 'Test Board BBS\r\nWC\r\n%s:\\WC\\DISP\\XMAS.BBS\r\n\r\n' "$drive" > "$drives/xmas.cfg"
  run_as "$drives" run -- xmas.cfg
  echo "  $drive: $(status_of "$drives/run"): $(run_reason "$drives/run")"
  [ "$(status_of "$drives/run")" = 68 ] || fail "drive $drive: $(status_of "$drives/run"): $(run_reason "$drives/run")"
done

echo "the daily task of docs/windows.md: the XML, its start folder and quoting, a failed run's log"
task=$work/task/WC
mkdir -p "$task/DISP"
cp "$windows" "$task/yulira.exe"
printf 'Test Board BBS\r\nWC\r\nDISP\\XMAS.BBS\r\n\r\n' > "$task/XMAS.CFG"
# The XML as docs/windows.md gives it, its C:\WC made this directory.
sed -n '/^<?xml/,/^<\/Task>/p' "$windows_doc" | sed "s|C:\\\\WC|$(win "$task" | sed 's/\\/\\\\/g')|g" > "$task/yulira-task.xml"
grep -q '<Command>' "$task/yulira-task.xml" || fail "docs/windows.md gives no task XML"
(cd "$task" && timeout 60 wine schtasks /create /tn yulira /xml yulira-task.xml > schtasks.out 2>&1) ||
  fail "schtasks does not take the XML: $(cat "$task/schtasks.out")"
stored=$WINEPREFIX/drive_c/windows/system32/tasks/yulira
[ -f "$stored" ] || fail "the task was not stored"
field() { iconv -f UTF-16 -t UTF-8 < "$stored" 2> /dev/null | tr -d '\r' | sed -nE "s|.*<$1>(.*)</$1>.*|\1|p" || true; }
command=$(field Command) arguments=$(field Arguments) folder=$(field WorkingDirectory)
[ -n "$command" ] || { command=$(sed -nE 's|.*<Command>(.*)</Command>.*|\1|p' "$task/yulira-task.xml"); arguments=$(sed -nE 's|.*<Arguments>(.*)</Arguments>.*|\1|p' "$task/yulira-task.xml"); folder=$(sed -nE 's|.*<WorkingDirectory>(.*)</WorkingDirectory>.*|\1|p' "$task/yulira-task.xml"); }
grep -q '<StartWhenAvailable>true</StartWhenAvailable>' "$task/yulira-task.xml" || fail "the task does not catch up a missed day"
echo "  the task runs $command $arguments in $folder"
# What Task Scheduler starts: the command line in the start folder (run_line's own start folder).
linux_folder=$(sed -E 's/^Z://; s/\\/\//g' <<< "$folder")
(cd "$linux_folder" && at_fixed_time "$clock_library" "$tree_day" timeout 60 \
  wine "$helpers/run_line.exe" "\"$command\" $arguments" > "$task/task.console" 2>&1; echo $? > "$task/task.status") || true
[ "$(cat "$task/task.status")" = 0 ] && cmp -s "$task/DISP/XMAS.BBS" "$reference/xmas.bbs" ||
  fail "the task's command line: status $(cat "$task/task.status")"
# A failed run on a console of its own, as Task Scheduler gives it: its line in yulira.log.
printf 'Test Board BBS\r\nWC\r\nNODIR\\XMAS.BBS\r\n\r\n' > "$task/XMAS.CFG"
(cd "$task" && at_fixed_time "$clock_library" "$tree_day" timeout 60 \
  wine start /wait yulira.exe XMAS.CFG < /dev/null > /dev/null 2>&1) || true
expected="2026-12-08 12:00:00 yulira: value 3, the colour file: $(win "$task")\\NODIR\\XMAS.BBS: directory $(win "$task")\\NODIR does not exist (error 76)"
[ "$(tr -d '\r' < "$task/yulira.log" 2> /dev/null)" = "$expected" ] ||
  fail "yulira.log holds $(cat "$task/yulira.log" 2> /dev/null || echo nothing), not $expected"
# A run whose console someone sees writes no log.
rm -f "$task/yulira.log"
(cd "$task" && at_fixed_time "$clock_library" "$tree_day" timeout 60 wine yulira.exe XMAS.CFG > /dev/null 2>&1) || true
[ ! -e "$task/yulira.log" ] || fail "a run whose standard error is a file wrote yulira.log"

[ "$failures" -eq 0 ] && echo "sysop's week: every case as expected" || { echo "sysop's week: $failures failure(s)"; exit 1; }
