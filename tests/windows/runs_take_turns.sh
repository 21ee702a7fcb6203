#!/usr/bin/env bash
# The Windows build under wine when runs overlap, stop or are killed: two runs of the same files
# take turns and never leave a mixed pair; a run waits for one that holds the files, then gives
# up (70); a reader that holds every file cannot make a run wait; Ctrl-C before the replacements
# leaves the old pair and no new file, and during them waits until both are in place; the run
# after killed ones clears what they left, and nothing else, and writes the pair whole again.
# Usage: runs_take_turns.sh WINDOWS_YULIRA_EXE HELPER_DIR CLOCK_LIBRARY
# HELPER_DIR holds hold_file.exe, read_hold.exe and console_stop.exe.
. "$(dirname "$0")/../support/step_trap.sh"
export LC_ALL=C  # ls in byte order
windows=$1 helpers=$2 clock_library=$3
[ -f "$clock_library" ] || { echo "no clock preload at $clock_library"; exit 1; }
. "$(dirname "$0")/../support/fixed_clock.sh"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-turns-XXXXXX)
clock_library=$(loadable_clock_library "$clock_library" "$work")
export WINEPREFIX=$work/wineprefix
cleanup() {
  # Only the programs this script started, then the prefix's own server.
  for pid in ${started:-}; do kill -KILL "$pid" 2> /dev/null || true; done
  wineserver -k 2> /dev/null || true
  chattr -i "$work/in-place/out" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
quietly wineboot --init
wineserver -w
wineserver -p
failures=0
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }
tree_day="2026-12-08 12:00:00" greeting_day="2026-12-09 12:00:00"

# DIR DATE_TIME CONFIG: one run in DIR, its status in DIR/status, its console in DIR/console.
run_in() {
  (cd "$1" && at_fixed_time "$clock_library" "$2" timeout 60 wine "$windows" "$3" > console \
    2> errors; echo $? > status) || true
}
# DIR DATE_TIME CONFIG: the same, started in the background, the program's own process id in
# `started_pid` (wine runs the program in the process it is started as), its console in
# DIR/started.console.
start_in() {
  (cd "$1" && TZ=UTC LD_PRELOAD=$clock_library TEST_CLOCK=$2 exec wine "$windows" "$3" > started.console) &
  started_pid=$!
  started="${started:-} $started_pid"
}
# DIR PATTERN [OLD...]: waits up to 30 s for a file that matches PATTERN in DIR and is none of
# the OLD ones.
wait_for_file() {
  local dir=$1 pattern=$2 deadline=$((SECONDS + 30)) found
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    for found in $(compgen -G "$dir/$pattern"); do
      [[ " $* " == *" $found "* ]] || return 0
    done
  done
  return 1
}
ansi_config() {  # board name: the configuration of the ANSI pair out\xmas.ans, out\xmas.asc
  printf '%s\r\n\r\nout\\xmas.ans\r\nout\\xmas.asc\r\n' "$1"
}
names_in() { (cd "$1" && ls -A | tr '\n' ' '); }
# DIR: whether the pair in DIR/out is one day's whole pair: the tree day's or the greeting day's.
pair_of_one_day() {
  { cmp -s "$1/out/xmas.ans" "$work/ref-tree/out/xmas.ans" &&
    cmp -s "$1/out/xmas.asc" "$work/ref-tree/out/xmas.asc"; } ||
    { cmp -s "$1/out/xmas.ans" "$work/ref-greeting/out/xmas.ans" &&
      cmp -s "$1/out/xmas.asc" "$work/ref-greeting/out/xmas.asc"; }
}

# What each day's run writes, alone.
for day in tree greeting; do
  mkdir -p "$work/ref-$day/out"
  ansi_config "Test Board BBS" > "$work/ref-$day/xmas.cfg"
  day_var=${day}_day
  run_in "$work/ref-$day" "${!day_var}" xmas.cfg
  [ "$(cat "$work/ref-$day/status")" = 0 ] || { echo "the $day day's run alone failed"; exit 1; }
done
cmp -s "$work/ref-tree/out/xmas.ans" "$work/ref-greeting/out/xmas.ans" &&
  { echo "the two days give the same picture: a mixed pair could not be seen"; exit 1; }

echo "two runs on two days at once, in rounds (at most 300, or 100 s)"
overlap=$work/overlap
mkdir -p "$overlap/tree/out" "$overlap/greeting"
ansi_config "Test Board BBS" > "$overlap/tree/xmas.cfg"
# The greeting run names the same files from its own directory.
printf 'Test Board BBS\r\n\r\n..\\tree\\out\\xmas.ans\r\n..\\tree\\out\\xmas.asc\r\n' > "$overlap/greeting/xmas.cfg"
# A reader looks for both names from outside while the rounds run, as a board opens the files at
# any moment: each replacement is one rename over the old name, so neither is ever missing.
run_in "$overlap/tree" "$tree_day" xmas.cfg
(
  looks=0 missing=0
  while [ ! -e "$overlap/stop-looking" ]; do
    looks=$((looks + 1))
    [ -e "$overlap/tree/out/xmas.ans" ] && [ -e "$overlap/tree/out/xmas.asc" ] || missing=$((missing + 1))
  done
  echo "$looks $missing" > "$overlap/looked"
) &
looking=$!
rounds=0 mixed=0 failed=0 not_started=0
round_deadline=$((SECONDS + 100))
while [ "$rounds" -lt 300 ] && [ "$SECONDS" -lt "$round_deadline" ]; do
  run_in "$overlap/tree" "$tree_day" xmas.cfg &
  tree_run=$!
  run_in "$overlap/greeting" "$greeting_day" xmas.cfg &
  greeting_run=$!
  wait "$tree_run" "$greeting_run"
  rounds=$((rounds + 1))
  for side in tree greeting; do
    [ "$(cat "$overlap/$side/status")" = 0 ] && continue
    # The program shows its banner before anything else: a run that showed nothing was never
    # started (wine itself failed, as it can on a loaded machine), and says nothing of the turns.
    if [ ! -s "$overlap/$side/console" ]; then
      not_started=$((not_started + 1))
      echo "  round $rounds: wine did not start the $side run (status $(cat "$overlap/$side/status")); it said:"
      sed 's/^/    /' "$overlap/$side/errors"
      continue
    fi
    failed=$((failed + 1))
    [ "$failed" -gt 3 ] || echo "  round $rounds: the $side run ended $(cat "$overlap/$side/status"): $(tr -d '\r' < "$overlap/$side/console" | grep Error || true)"
  done
  pair_of_one_day "$overlap/tree" || mixed=$((mixed + 1))
  [ "$(names_in "$overlap/tree/out")" = "xmas.ans xmas.asc " ] ||
    { fail "round $rounds left $(names_in "$overlap/tree/out")"; break; }
done
touch "$overlap/stop-looking"
wait "$looking"
read -r looks missing < "$overlap/looked"
echo "  $rounds rounds: $failed runs failed, $mixed mixed pairs; a name missing in $missing of $looks looks"
[ "$missing" -eq 0 ] || fail "a display file's name was missing in $missing of $looks looks"
[ "$looks" -ge 1000 ] || fail "only $looks looks at the names: too few to tell"
[ "$rounds" -ge 50 ] || fail "only $rounds rounds in the time: too few to tell"
[ "$failed" -eq 0 ] || fail "$failed of $((2 * rounds)) runs did not end 0"
[ "$not_started" -le 5 ] || fail "wine did not start $not_started of $((2 * rounds)) runs"
[ "$mixed" -eq 0 ] || fail "$mixed of $rounds rounds left a mixed pair"

# A board name of 32 MiB keeps a run in its writing long enough to be caught there, both new
# files made and neither yet in place.
big_config() {
  { head -c 33554432 /dev/zero | tr '\0' 'B'; printf '\r\n\r\nout\\xmas.ans\r\nout\\xmas.asc\r\n'; } > "$1"
}
old_pair() {  # DIR: yesterday's pair in DIR/out
  mkdir -p "$1/out"
  printf "yesterday's screen" > "$1/out/xmas.ans"
  printf "yesterday's text" > "$1/out/xmas.asc"
}
is_old_pair() {
  [ "$(cat "$1/out/xmas.ans")" = "yesterday's screen" ] && [ "$(cat "$1/out/xmas.asc")" = "yesterday's text" ]
}

echo "a run waits for one that holds the files, then gives up with 70"
held=$work/held
old_pair "$held"
big_config "$held/big.cfg"
ansi_config "Test Board BBS" > "$held/xmas.cfg"
start_in "$held" "$tree_day" big.cfg
holder=$started_pid
if wait_for_file "$held" 'out/.xmas.asc.*'; then
  kill -STOP "$holder"
  is_old_pair "$held" || fail "the held run was past its replacements when it was paused"
  begin=$SECONDS
  run_in "$held" "$greeting_day" xmas.cfg
  waited=$((SECONDS - begin))
  status=$(cat "$held/status")
  kill -CONT "$holder"
  wait "$holder" && holder_status=0 || holder_status=$?
  echo "  the second run ended $status after ${waited} s; the first ended $holder_status"
  [ "$status" = 70 ] && grep -q 'Error : 70 ' "$held/console" ||
    fail "the second run ended $status, not 70"
  [ "$waited" -ge 9 ] && [ "$waited" -le 20 ] || fail "the second run waited ${waited} s, not 10"
  [ "$holder_status" = 0 ] || fail "the first run ended $holder_status once let go"
  [ "$(stat -c %s "$held/out/xmas.ans")" -gt 33554432 ] && ! is_old_pair "$held" ||
    fail "the first run's pair is not in place"
  [ "$(names_in "$held/out")" = "xmas.ans xmas.asc " ] || fail "left: $(names_in "$held/out")"
else
  fail "the first run made no new plain file"
fi

echo "a reader that holds and locks every file cannot make a run wait"
reader=$work/reader
mkdir -p "$reader/out"
ansi_config "Test Board BBS" > "$reader/xmas.cfg"
# A run before, as on every day but the first: whatever runs leave in the directory is there.
run_in "$reader" "$greeting_day" xmas.cfg
(cd "$reader" && exec timeout 60 wine "$helpers/read_hold.exe" out 15 > held.txt) &
reading=$!
started="$started $reading"
wait_for_file_text "$reader/held.txt" held 120 "read_hold.exe"
grep -q held "$reader/held.txt" || fail "the reader did not hold the files"
begin=$SECONDS
run_in "$reader" "$tree_day" xmas.cfg
took=$((SECONDS - begin))
echo "  the run ended $(cat "$reader/status") after ${took} s"
[ "$(cat "$reader/status")" = 0 ] || fail "the run beside the reader ended $(cat "$reader/status")"
[ "$took" -le 5 ] || fail "the run beside the reader took ${took} s"
cmp -s "$reader/out/xmas.ans" "$work/ref-tree/out/xmas.ans" &&
  cmp -s "$reader/out/xmas.asc" "$work/ref-tree/out/xmas.asc" || fail "the new pair is not in place"
kill "$reading" 2> /dev/null || true
wait "$reading" 2> /dev/null || true

echo "Ctrl-C before the replacements leaves the old pair and no new file"
stopped=$work/stopped
old_pair "$stopped"
big_config "$stopped/big.cfg"
# The stop needs a console; wine gives a program one on a terminal.
(cd "$stopped" && at_fixed_time "$clock_library" "$tree_day" timeout 60 script -qfec \
  "wine '$helpers/console_stop.exe' 'out\\.xmas.asc.*' 0 report.txt '$windows big.cfg'" /dev/null \
  > /dev/null) || true
report=$(tr -d '\r' < "$stopped/report.txt" 2> /dev/null || echo "no report")
echo "  $report"
[[ $report == "seen 1 sent 1 "* ]] || fail "the stop was not sent while the run wrote"
[[ $report == *" status c000013a" ]] || fail "the stopped run did not end as stopped by Ctrl-C"
is_old_pair "$stopped" || fail "the old pair was changed"
[ "$(names_in "$stopped/out")" = "xmas.ans xmas.asc " ] || fail "left: $(names_in "$stopped/out")"

# The files change places under a hold that a stop waits for. No pause can be placed between two
# replacements, but files written in place (in a directory that takes no new file) are written
# under the same hold, and a large one takes long enough to be stopped in the middle.
echo "Ctrl-C while the files change places waits until both are in place"
mkdir -p "$work/ref-big/out"
big_config "$work/ref-big/big.cfg"
run_in "$work/ref-big" "$tree_day" big.cfg
[ "$(cat "$work/ref-big/status")" = 0 ] || fail "the run with the large name alone failed"
in_place=$work/in-place
old_pair "$in_place"
big_config "$in_place/big.cfg"
chattr +i "$in_place/out"
(cd "$in_place" && at_fixed_time "$clock_library" "$tree_day" timeout 60 script -qfec \
  "wine '$helpers/console_stop.exe' 'out\\xmas.ans' 1048576 report.txt '$windows big.cfg'" \
  /dev/null > /dev/null) || true
chattr -i "$in_place/out"
report=$(tr -d '\r' < "$in_place/report.txt" 2> /dev/null || echo "no report")
echo "  $report"
read -r _ seen _ sent _ size_at_stop _ status <<< "$report" || true
[ "${seen:-}" = 1 ] && [ "${sent:-}" = 1 ] || fail "the stop was not sent"
[ "${size_at_stop:-0}" -lt "$(stat -c %s "$work/ref-big/out/xmas.ans")" ] ||
  fail "the stop came after the ANSI file was written: it shows nothing"
[ "${status:-}" = c000013a ] || fail "the stopped run did not end as stopped by Ctrl-C"
cmp -s "$in_place/out/xmas.ans" "$work/ref-big/out/xmas.ans" &&
  cmp -s "$in_place/out/xmas.asc" "$work/ref-big/out/xmas.asc" || fail "the new pair is not whole"

echo "the run after killed runs clears what they left, and only that, and mends the pair"
killed=$work/killed
old_pair "$killed"
big_config "$killed/big.cfg"
ansi_config "Test Board BBS" > "$killed/xmas.cfg"
for kill_round in 1 2 3; do
  left_before=$(compgen -G "$killed/out/.xmas.asc.*" || true)
  start_in "$killed" "$tree_day" big.cfg
  victim=$started_pid
  # shellcheck disable=SC2086 # the names are a list
  wait_for_file "$killed" 'out/.xmas.asc.*' $left_before ||
    fail "killed run $kill_round made no new plain file"
  kill -KILL "$victim"
  wait "$victim" 2> /dev/null || true
  for name in xmas.ans xmas.asc; do
    count=$(compgen -G "$killed/out/.$name.*" | wc -l)
    [ "$count" -le 1 ] || fail "after killed run $kill_round: $count leftovers of $name"
    # Killed at any moment, a run leaves each display file at its name.
    [ -e "$killed/out/$name" ] || fail "after killed run $kill_round: $name is missing"
  done
done
compgen -G "$killed/out/.xmas.*" > /dev/null || fail "the killed runs left nothing to clear"
# A mixed pair, a leftover by the name in another case, a lock file of a run that a power cut
# ended, and what is not a leftover: another
# name, a short suffix, a directory, and one that a running program holds.
cp "$work/ref-greeting/out/xmas.ans" "$killed/out/xmas.ans"
printf 'left' > "$killed/out/.XMAS.ASC.0123456789ab"
printf '' > "$killed/out/.yulira.lock"  # as a power cut leaves it
printf 'keep' > "$killed/out/.xmas.ans.12345"
printf 'keep' > "$killed/out/.other.ans.0123456789ab"
mkdir "$killed/out/.xmas.asc.aaaaaaaaaaaa"
(cd "$killed" && exec timeout 60 wine "$helpers/hold_file.exe" 'out\.xmas.ans.bbbbbbbbbbbb' 20 > held.txt) &
holding=$!
started="$started $holding"
wait_for_file_text "$killed/held.txt" held 120 "read_hold.exe (killed)"
run_in "$killed" "$tree_day" xmas.cfg
kill "$holding" 2> /dev/null || true
wait "$holding" 2> /dev/null || true
[ "$(cat "$killed/status")" = 0 ] || fail "the run after the killed ones ended $(cat "$killed/status")"
cmp -s "$killed/out/xmas.ans" "$work/ref-tree/out/xmas.ans" &&
  cmp -s "$killed/out/xmas.asc" "$work/ref-tree/out/xmas.asc" || fail "the pair was not written whole"
expected=".other.ans.0123456789ab .xmas.ans.12345 .xmas.ans.bbbbbbbbbbbb .xmas.asc.aaaaaaaaaaaa xmas.ans xmas.asc "
[ "$(names_in "$killed/out")" = "$expected" ] || fail "left: $(names_in "$killed/out")"
echo "  left: $(names_in "$killed/out")"

echo "a replaced file keeps its attributes"
kept=$work/kept
mkdir -p "$kept/out"
ansi_config "Test Board BBS" > "$kept/xmas.cfg"
run_in "$kept" "$tree_day" xmas.cfg
attributes() { (cd "$kept" && wine attrib 'out\xmas.ans' | tr -d '\r' | cut -c1-10); }
(cd "$kept" && wine attrib +s 'out\xmas.ans' > /dev/null)
before=$(attributes)
run_in "$kept" "$greeting_day" xmas.cfg
after=$(attributes)
echo "  before: '$before', after: '$after'"
[ "$(cat "$kept/status")" = 0 ] || fail "the run over a system file ended $(cat "$kept/status")"
[[ $before == *S* ]] || fail "wine kept no system attribute to test with: '$before'"
[ "$after" = "$before" ] || fail "the attributes '$before' became '$after'"
cmp -s "$kept/out/xmas.ans" "$work/ref-greeting/out/xmas.ans" || fail "the system file was not replaced"

echo "where the volume takes no hard links, the pair is replaced all the same"
no_links=$work/no-links
mkdir -p "$no_links/out"
ansi_config "Test Board BBS" > "$no_links/xmas.cfg"
run_in "$no_links" "$tree_day" xmas.cfg
no_hard_links=$(dirname "$clock_library")/libno_hard_links.so
[ -f "$no_hard_links" ] || fail "no preload $no_hard_links"
(cd "$no_links" && TZ=UTC LD_PRELOAD="$clock_library:$no_hard_links" TEST_CLOCK=$greeting_day \
  timeout 60 wine "$windows" xmas.cfg > console; echo $? > status) || true
[ "$(cat "$no_links/status")" = 0 ] || fail "the run without hard links ended $(cat "$no_links/status")"
pair_of_one_day "$no_links" && cmp -s "$no_links/out/xmas.ans" "$work/ref-greeting/out/xmas.ans" ||
  fail "the run without hard links did not put the greeting's pair in place"
[ "$(names_in "$no_links/out")" = "xmas.ans xmas.asc " ] ||
  fail "the run without hard links left $(names_in "$no_links/out")"

[ "$failures" -eq 0 ] && echo "windows runs: take turns, stop and clear as expected" ||
  { echo "windows runs: $failures failure(s)"; exit 1; }
