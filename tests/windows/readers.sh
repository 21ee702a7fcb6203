#!/usr/bin/env bash
# The Windows build under wine while a board program reads the screen: a reader holds the plain
# file of an ANSI pair with each sharing mode (none, reading, reading and writing as the C
# library's fopen(path, "rb") shares, and deletion too) for 1 s and 10 s, and no run fails: the
# run waits and then writes the pair whole. Past the run's wait (60 s) the run ends 70 with the
# reason that another program had the file open and that the next run tries again, and the old
# pair stays byte for byte (the old file's second name, which that reader keeps, is cleared by the
# next run). A reader that opens and closes the file without pause is refused by no open of a
# run (only at the instants of the second name's making and of the rename), and no run fails
# while it polls.
# Usage: readers.sh WINDOWS_YULIRA_EXE HELPER_DIR CLOCK_LIBRARY (HELPER_DIR holds share_hold.exe)
set -euo pipefail
export LC_ALL=C
windows=$1 helpers=$2 clock_library=$3
. "$(dirname "$0")/../support/fixed_clock.sh"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/yulira-readers-XXXXXX)
export WINEPREFIX=$work/wineprefix
cleanup() {
  for pid in ${started:-}; do kill -KILL "$pid" 2> /dev/null || true; done
  wineserver -k 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot --init > /dev/null 2>&1
wineserver -w
wineserver -p
failures=0
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }
tree_day="2026-12-08 12:00:00"

# DIR: yesterday's ANSI pair in DIR/out and its configuration.
old_pair() {
  mkdir -p "$1/out"
  printf 'Test Board BBS\r\n\r\nout\\xmas.ans\r\nout\\xmas.asc\r\n' > "$1/xmas.cfg"
  printf "yesterday's screen" > "$1/out/xmas.ans"
  printf "yesterday's text" > "$1/out/xmas.asc"
}
# DIR: one run in DIR; its status, console, reason line and seconds taken in DIR/run.*.
# The program shows its banner before anything else: a run that showed nothing was never started
# (wine itself failed, as it can on a loaded machine), and is started once more.
run_in() {
  local start=$SECONDS attempt
  for attempt in 1 2; do
    (cd "$1" && at_fixed_time "$clock_library" "$tree_day" timeout 120 wine "$windows" xmas.cfg \
      > run.console 2> run.reason
      echo $? > run.status) || true
    [ -s "$1/run.console" ] && break
    echo "  wine did not start the run in $1 (status $(cat "$1/run.status"))"
  done
  echo $((SECONDS - start)) > "$1/run.seconds"
}
# DIR SHARE SECONDS [poll]: a reader of DIR/out/xmas.asc, started in the background; returns once
# it holds the file (or polls it).
start_reader() {
  (cd "$1" && exec wine "$helpers/share_hold.exe" 'out\xmas.asc' "$3" "$2" ${4:-} > reader.out) &
  started="${started:-} $!"
  local deadline=$((SECONDS + 60))
  until grep -qE 'held|polling' "$1/reader.out" 2> /dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { fail "the reader of $1 did not start"; return 1; }
    sleep 0.1
  done
}
names_in() { (cd "$1" && ls -A | tr '\n' ' '); }

# What the run writes, alone.
reference=$work/reference
old_pair "$reference"
run_in "$reference"
[ "$(cat "$reference/run.status")" = 0 ] || { echo "the run alone failed"; exit 1; }

modes="- r rw rwd"
echo "readers that hold the plain file for 1 s and 10 s, each sharing mode, all at once"
for seconds in 1 10; do
  for mode in $modes; do
    case_dir=$work/hold-$seconds-${mode/-/none}
    old_pair "$case_dir"
    start_reader "$case_dir" "$mode" "$seconds"
  done
  runs=()
  for mode in $modes; do run_in "$work/hold-$seconds-${mode/-/none}" & runs+=($!); done
  wait "${runs[@]}"
done
# The old file's names that a reader sharing deletion still has open go when it closes them
# (where Windows deletes without POSIX semantics, as wine does): looked at after the readers.
wait $started 2> /dev/null || true
started=
for seconds in 1 10; do
  for mode in $modes; do
    case_dir=$work/hold-$seconds-${mode/-/none}
    status=$(cat "$case_dir/run.status")
    echo "  share '$mode' for $seconds s: status $status after $(cat "$case_dir/run.seconds") s"
    [ "$status" = 0 ] || fail "share '$mode' for $seconds s: the run ended $status: $(cat "$case_dir/run.reason")"
    cmp -s "$case_dir/out/xmas.ans" "$reference/out/xmas.ans" &&
      cmp -s "$case_dir/out/xmas.asc" "$reference/out/xmas.asc" ||
      fail "share '$mode' for $seconds s: the pair is not the day's"
    [ "$(names_in "$case_dir/out")" = "xmas.ans xmas.asc " ] ||
      fail "share '$mode' for $seconds s: left $(names_in "$case_dir/out")"
  done
done

echo "readers that hold the plain file past the run's wait, each sharing mode but deletion, all at once"
for mode in - r rw; do
  case_dir=$work/past-${mode/-/none}
  old_pair "$case_dir"
  start_reader "$case_dir" "$mode" 70
done
runs=()
for mode in - r rw; do run_in "$work/past-${mode/-/none}" & runs+=($!); done
wait "${runs[@]}"
for mode in - r rw; do
  case_dir=$work/past-${mode/-/none}
  status=$(cat "$case_dir/run.status")
  echo "  share '$mode' for 70 s: status $status after $(cat "$case_dir/run.seconds") s"
  [ "$status" = 70 ] || fail "share '$mode' past the wait: the run ended $status"
  [ "$(tr -d '\r' < "$case_dir/run.reason")" = "yulira: value 4, the plain file: $(
    tr -d '\r' < "$case_dir/run.reason" | sed -nE 's/^yulira: value 4, the plain file: ([^ ]*xmas\.asc): .*/\1/p'
  ): another program had it open for 60 s (a board showing it?), so it could not be replaced: the old file is kept, and the next run tries again (error 70)" ] ||
    fail "share '$mode' past the wait: the reason is $(cat "$case_dir/run.reason")"
  [ "$(cat "$case_dir/out/xmas.ans")" = "yesterday's screen" ] &&
    [ "$(cat "$case_dir/out/xmas.asc")" = "yesterday's text" ] ||
    fail "share '$mode' past the wait: the old pair was not kept"
  # The old file's second name, made for putting it back, cannot go while a reader that does
  # not share deletion holds the file: at most that one is left, for the next run to clear.
  left=$(names_in "$case_dir/out")
  [ "$left" = "xmas.ans xmas.asc " ] || [[ $left =~ ^\.xmas\.asc\.[0-9a-f]{12}\ xmas\.ans\ xmas\.asc\ $ ]] ||
    fail "share '$mode' past the wait: left $left"
done
for pid in ${started:-}; do kill -KILL "$pid" 2> /dev/null || true; done
wait ${started:-} 2> /dev/null || true
started=
# The reader gone, the next run clears what was left and writes the pair.
for mode in - r rw; do
  case_dir=$work/past-${mode/-/none}
  run_in "$case_dir"
  [ "$(cat "$case_dir/run.status")" = 0 ] && [ "$(names_in "$case_dir/out")" = "xmas.ans xmas.asc " ] &&
    cmp -s "$case_dir/out/xmas.asc" "$reference/out/xmas.asc" ||
    fail "share '$mode': the next run ended $(cat "$case_dir/run.status") and left $(names_in "$case_dir/out")"
done

echo "a reader that opens and closes the plain file without pause, sharing reading only, or deletion too"
for mode in r rwd; do
  case_dir=$work/poll-$mode
  old_pair "$case_dir"
  start_reader "$case_dir" "$mode" 15 poll
  runs=0 failed=0
  while [ "$runs" -lt 5 ]; do
    run_in "$case_dir"
    runs=$((runs + 1))
    [ "$(cat "$case_dir/run.status")" = 0 ] || failed=$((failed + 1))
  done
  wait $started 2> /dev/null || true
  started=
  read -r _ looks _ missing _ unopenable < <(tail -1 "$case_dir/reader.out" | tr -d '\r')
  echo "  share '$mode': $failed of $runs runs failed; the reader looked $looks times: missing $missing, not opened $unopenable"
  [ "$failed" -eq 0 ] || fail "share '$mode': $failed of $runs runs failed while a reader polled"
  # No open of the run refuses the reader; making the old file's second name and the rename go
  # through handles with the right to delete, which a reader that does not share deletion meets
  # at most once each a run, at their instant.
  [ "$unopenable" -le $((2 * runs)) ] || fail "share '$mode': the reader could not open the file $unopenable times in $runs runs"
  # Without the POSIX-semantics rename (wine has none), ReplaceFile leaves the name empty for a
  # moment under a reader that shares deletion; a reader that does not is only waited for.
  [ "$mode" = rwd ] || [ "$missing" -eq 0 ] || fail "share '$mode': the name was missing $missing times"
  [ "$looks" -ge 100 ] || fail "share '$mode': only $looks looks: too few to tell"
done

[ "$failures" -eq 0 ] && echo "readers: every case as expected" || { echo "readers: $failures failure(s)"; exit 1; }
