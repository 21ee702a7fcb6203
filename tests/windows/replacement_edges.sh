#!/usr/bin/env bash
# The Windows build under wine where a replacement meets what a sysop or another program did:
# a file whose access list the sysop set keeps it when replaced (wider or narrower than the
# directory's); a run stopped after it made a new display file where none was, while it waits
# for a reader of the other one, removes the file it made and leaves the other as it was; a
# display directory removed while the run waits for its turn is named as missing (76).
# Usage: replacement_edges.sh WINDOWS_YULIRA_EXE HELPER_DIR CLOCK_LIBRARY
# HELPER_DIR holds access_list.exe, hold_file.exe and console_stop.exe.
. "$(dirname "$0")/../support/step_trap.sh"
export LC_ALL=C
windows=$1 helpers=$2 clock_library=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/fixed_clock.sh"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-edges-XXXXXX)
clock_library=$(loadable_clock_library "$clock_library" "$work")
export WINEPREFIX=$work/wineprefix
cleanup() {
  for pid in ${started:-}; do kill -KILL "$pid" 2> /dev/null || true; done
  wineserver -k 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
quietly wineboot --init
wineserver -w
wineserver -p
failures=0
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }
tree_day="2026-12-08 12:00:00"
names_in() { (cd "$1" && ls -A | tr '\n' ' '); }
windows_form() { local path="Z:$1"; echo "${path//\//\\}"; }
# DIR: one run of xmas.cfg in DIR; its status, console and reason in DIR/run.*.
run_in() {
  (cd "$1" && at_fixed_time "$clock_library" "$tree_day" timeout 60 wine "$windows" xmas.cfg \
    > run.console 2> run.reason; echo $? > run.status) || true
}
# DIR PATH SECONDS: hold_file.exe holds PATH (as Windows names it, from DIR) unshared for
# SECONDS, in the background; returns once it holds it.
hold() {
  (cd "$1" && exec wine "$helpers/hold_file.exe" "$2" "$3" > held.txt) &
  started="${started:-} $!"
  holder=$!
  wait_for_file_text "$1/held.txt" held 120 "hold_file.exe $2"
}
access_list() { (cd "$1" && wine "$helpers/access_list.exe" "${@:2}" | tr -d '\r'); }

echo "a replaced file keeps the access list the sysop gave it"
# Kept from Everyone (SYSTEM and the administrators only), in a directory that Everyone may
# read; and open to Everyone for all, wider than the directory's.
rows=("kept from Everyone|D:P(A;;FA;;;SY)(A;;FA;;;BA)" "open to Everyone|D:P(A;;FA;;;WD)")
for index in "${!rows[@]}"; do
  IFS='|' read -r what sddl <<< "${rows[$index]}"
  case_dir=$work/access-$index
  mkdir -p "$case_dir"
  printf 'Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > "$case_dir/xmas.cfg"
  printf "yesterday's screen" > "$case_dir/xmas.bbs"
  set_to=$(access_list "$case_dir" xmas.bbs "$sddl")
  # A new file's own list differs, or the case could not tell a list carried from none.
  [ "$set_to" != "$(access_list "$case_dir" xmas.cfg)" ] ||
    fail "$what: the list set is a new file's own: $set_to"
  run_in "$case_dir"
  after=$(access_list "$case_dir" xmas.bbs)
  echo "  $what: $set_to; after the run: $after"
  [ "$(cat "$case_dir/run.status")" = 0 ] ||
    fail "$what: the run ended $(cat "$case_dir/run.status"): $(cat "$case_dir/run.reason")"
  [ "$(cat "$case_dir/xmas.bbs")" != "yesterday's screen" ] || fail "$what: the file was not replaced"
  [ "$after" = "$set_to" ] || fail "$what: the list $set_to became $after"
  [ "$(names_in "$case_dir")" = "run.console run.reason run.status xmas.bbs xmas.cfg " ] ||
    fail "$what: left $(names_in "$case_dir")"
done

echo "a run stopped after it made a new ANSI file, waiting for a reader of the plain one, removes it"
undo=$work/undo
mkdir -p "$undo/out"
printf 'Test Board BBS\r\n\r\nout\\xmas.ans\r\nout\\xmas.asc\r\n' > "$undo/xmas.cfg"
printf "yesterday's text" > "$undo/out/xmas.asc"
hold "$undo" 'out\xmas.asc' 60
# The stop comes once the new ANSI file has its name; the stop needs a console, which wine
# gives a program on a terminal.
(cd "$undo" && at_fixed_time "$clock_library" "$tree_day" timeout 60 script -qfec \
  "wine '$helpers/console_stop.exe' 'out\\xmas.ans' 1 report.txt '$windows xmas.cfg'" /dev/null \
  > /dev/null) || true
kill -KILL "$holder"
wait "$holder" 2> /dev/null || true
report=$(tr -d '\r' < "$undo/report.txt" 2> /dev/null || echo "no report")
echo "  $report; left: $(names_in "$undo/out")"
[[ $report == "seen 1 sent 1 "* ]] || fail "the stop was not sent once the new ANSI file was in place"
[[ $report == *" status c000013a" ]] || fail "the stopped run did not end as stopped by Ctrl-C"
[ ! -e "$undo/out/xmas.ans" ] || fail "the ANSI file the stopped run made is still there"
[ "$(cat "$undo/out/xmas.asc")" = "yesterday's text" ] || fail "the plain file was changed"
# The plain file's second name, made for putting it back, cannot go while the reader that does
# not share deletion holds the file: at most that one is left, for the next run to clear.
left=$(names_in "$undo/out")
[ "$left" = "xmas.asc " ] || [[ $left =~ ^\.xmas\.asc\.[0-9a-f]{12}\ xmas\.asc\ $ ]] ||
  fail "the stopped run left $left"

echo "a display directory removed while the run waits for its turn is named as missing"
gone=$work/gone
mkdir -p "$gone/out"
printf 'Test Board BBS\r\nWC\r\nout\\xmas.bbs\r\n\r\n' > "$gone/xmas.cfg"
printf "yesterday's screen" > "$gone/out/xmas.bbs"
hold "$gone" 'out\.yulira.lock' 60
# The run asks for the lock file only once it has found its display file: the directory goes
# at the run's first ask.
python3 "$here/wait_for_open.py" "$gone/out/.yulira.lock" 30 > "$gone/watch.txt" &
watcher=$!
wait_for_file_text "$gone/watch.txt" watching 30 "wait_for_open.py"
run_in "$gone" &
run=$!
if wait "$watcher"; then rm -r "$gone/out"; else fail "the run never asked for its turn"; fi
wait "$run"
kill -KILL "$holder"
wait "$holder" 2> /dev/null || true
status=$(cat "$gone/run.status") reason=$(tr -d '\r' < "$gone/run.reason")
echo "  status $status: $reason"
expected="yulira: value 3, the colour file: $(windows_form "$gone")\\out\\xmas.bbs: directory $(
  windows_form "$gone")\\out does not exist (error 76)"
[ "$status" = 76 ] || fail "the run ended $status, not 76"
[ "$reason" = "$expected" ] || fail "the reason is not: $expected"

[ "$failures" -eq 0 ] && echo "replacement edges: every case as expected" ||
  { echo "replacement edges: $failures failure(s)"; exit 1; }
