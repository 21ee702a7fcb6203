#!/usr/bin/env bash
# The suite under the load it must stand: ROUNDS times in a row (10 by default), in this checkout
# and in a second one (a clone under /tmp, on a path with a blank) at the same time, each with
# -j twice the processors, beside a CPU-bound load (a busy loop on every processor) and a loop that
# runs the program as cron and a sysop would, every second, as root and as a board's user.
# Prints each round's time and status; fails if any round of either checkout failed.
# Usage: scripts/repeat-tests.sh [ROUNDS]   (as root, after scripts/setup.sh; TESTS_EXCLUDED, a
# ctest label expression, "packaging" by default, names what is left out). To stand for a machine
# with fewer processors, start it under taskset: `taskset -c 0-5 scripts/repeat-tests.sh 3`.
cd "$(dirname "$0")/.."
. tests/support/step_trap.sh
rounds=${1:-10}
excluded=${TESTS_EXCLUDED:-packaging}
processors=$(nproc)
jobs=$((2 * processors))
[ "$(id -u)" = 0 ] || { echo "run it as root: the suite's root tests and the loop's runs need it"; exit 1; }

scratch=$(mktemp -d "/tmp/yulira repeat XXXXXX")
pids=()
made_here=$scratch/made-machine-wide
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  # What the loop's runs made on the machine (their lock directories) that was not there before.
  if [ -f "$made_here.before" ]; then
    machine_wide | comm -13 "$made_here.before" - | while IFS= read -r name; do rm -rf "$name"; done
  fi
  rm -rf "$scratch"
}
trap stop_all EXIT
machine_wide() {
  local name
  for name in /run/lock/yulira-* /run/yulira-* /tmp/yulira-[0-9]*; do
    [ -e "$name" ] && echo "$name"
  done | sort
  return 0
}
machine_wide > "$made_here.before"

echo "== building this checkout and a second one ($scratch/second checkout)"
git clone --quiet "$PWD" "$scratch/second checkout"
second=$scratch/second\ checkout
for checkout in "$PWD" "$second"; do
  (cd "$checkout" && quietly cmake --preset test &&
    quietly cmake --build --preset test -j "$processors")
done

echo "== the load: $processors busy loops, and the program's runs every second as root and as nobody"
for _ in $(seq "$processors"); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done
# A board's directory as cron finds it: the board's own for the replacing runs, and one of
# root's the board's user may only pass through, for runs that write its files in place.
board=$scratch/board
mkdir -p "$board/own" "$board/in-place"
printf 'Repeat BBS\r\n\r\nown/xmas.ans\r\nown/xmas.asc\r\n' > "$board/own.cfg"
printf 'Repeat BBS\r\nWC\r\nin-place/xmas.bbs\r\n\r\n' > "$board/in-place.cfg"
touch "$board/in-place/xmas.bbs"
chown nobody: "$board/own" "$board/in-place/xmas.bbs"
chmod 0711 "$board/in-place" "$scratch"
chmod 0755 "$board"
cp build-test/yulira "$board/yulira"
chmod 0755 "$board/yulira"
(
  cd "$board"
  while :; do
    for config in own.cfg in-place.cfg; do
      ./yulira "$config" > /dev/null 2>&1 &
      setpriv --reuid=nobody --regid=nogroup --clear-groups ./yulira "$config" > /dev/null 2>&1 &
    done
    sleep 1
  done
) &
pids+=($!)

echo "== $rounds rounds of ctest -LE '$excluded' -j $jobs in both checkouts at once"
failed=0
for round in $(seq "$rounds"); do
  round_pids=()
  for checkout in "$PWD" "$second"; do
    (
      start=$SECONDS
      status=0
      cd "$checkout" &&
        ctest --preset test -LE "$excluded" -j "$jobs" > "$scratch/round-$round-$(basename "$checkout" | tr ' ' _).log" 2>&1 ||
        status=$?
      echo "$status $((SECONDS - start))"
    ) > "$scratch/result-$round-$(basename "$checkout" | tr ' ' _)" &
    round_pids+=($!)
  done
  wait "${round_pids[@]}"
  for checkout in "$PWD" "$second"; do
    name=$(basename "$checkout" | tr ' ' _)
    read -r status took < "$scratch/result-$round-$name"
    if [ "$status" = 0 ]; then
      printf 'round %2d  %-20s passed in %4d s\n' "$round" "$name" "$took"
    else
      failed=$((failed + 1))
      printf 'round %2d  %-20s FAILED (status %s) in %4d s:\n' "$round" "$name" "$status" "$took"
      sed -n '/The following tests FAILED/,$p' "$scratch/round-$round-$name.log"
      cp "$scratch/round-$round-$name.log" "/tmp/yulira-repeat-round-$round-$name.log"
      echo "  (its whole log: /tmp/yulira-repeat-round-$round-$name.log)"
    fi
  done
done
echo "== $failed of $((2 * rounds)) suite runs failed"
[ "$failed" = 0 ]
