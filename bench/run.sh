#!/usr/bin/env bash
# How close a whole run comes to the cost of starting a process at all, and how it uses the disk.
#   - times RUNS runs of yulira (WC and ANSI format), of /bin/true and of the floor (bench/floor.c:
#     a C program that does only the same file work as the run), in interleaved blocks so that
#     the machine's load falls on all alike, and prints the ratios against both;
#   - counts system calls with strace: the configuration must be read in one read, and each
#     display file must reach the disk in one write; after all the runs no successor is left.
# Usage: bench/run.sh [runs, default 500]. Builds into build-bench/ (the bench preset: Release).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-500}
cmake --preset bench >/dev/null
cmake --build --preset bench -j 6 >/dev/null
yulira=$PWD/build-bench/yulira
floor=$PWD/build-bench/floor
"${CC:-cc}" -O2 -Wall -Wextra -o "$floor" bench/floor.c
work=$(mktemp -d /tmp/yulira-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/floor"
cd "$work"
printf 'The Brisel Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n' > wc.cfg
printf 'The Brisel Board BBS\r\n\r\nxmas.ans\r\nxmas.asc\r\n' > ansi.cfg
cp wc.cfg ansi.cfg floor/

# The floor writes as many bytes as a first run of yulira does, each file in its own directory.
declare -A floor_arguments
for format in wc ansi; do
  console_bytes=$("$yulira" "$format.cfg" | wc -c)
  arguments="$format.cfg $console_bytes"
  for name in $(tail -n +3 "$format.cfg" | tr -d '\r'); do
    arguments+=" $name $(stat -c %s "$name")"
    cp "$name" floor/
  done
  floor_arguments[$format]=$arguments
done

declare -A spent=([true]=0 [yulira_wc]=0 [yulira_ansi]=0 [floor_wc]=0 [floor_ansi]=0)
time_run() {  # adds the wall time of one run of the command to spent[$1], in microseconds
  local key=$1 start end
  shift
  start=${EPOCHREALTIME/./}
  "$@" > /dev/null
  end=${EPOCHREALTIME/./}
  spent[$key]=$((spent[$key] + end - start))
}

# Single runs in turn, each program's summed, the order of yulira and the floor swapped every
# round: a burst of load on the shared disk (every run flushes its files) falls on both alike.
for ((round = 0; round < runs; round++)); do
  time_run true /bin/true
  for format in wc ansi; do
    if ((round % 2 == 0)); then time_run "yulira_$format" "$yulira" "$format.cfg"; fi
    cd floor
    # shellcheck disable=SC2086 # the arguments are words
    time_run "floor_$format" "$floor" ${floor_arguments[$format]}
    cd ..
    if ((round % 2 == 1)); then time_run "yulira_$format" "$yulira" "$format.cfg"; fi
  done
done
for format in wc ansi; do
  awk -v t="${spent[true]}" -v y="${spent[yulira_$format]}" -v f="${spent[floor_$format]}" \
    -v n="$runs" -v fmt="$format" 'BEGIN {
    printf "%-4s %d runs: %.0f us a run; /bin/true %.0f us: ratio %.2f; floor %.0f us: ratio %.2f\n",
           fmt, n, y / n, t / n, y / t, f / n, y / f }'
done

if ! command -v strace > /dev/null; then
  echo "strace not installed: no system call counts"
  exit 0
fi
status=0
for format in wc ansi; do
  strace -f -qq -e trace=openat,close,read,write -o "$format.trace" "$yulira" "$format.cfg" > /dev/null
  # Each successful open in turn, with the reads and writes on its descriptor until its close.
  awk -v fmt="$format" '
    /openat\(/ && / = [0-9]+$/ {
      match($0, /"[^"]*"/); name[++count] = substr($0, RSTART + 1, RLENGTH - 2); open_as[$NF] = count
    }
    /^[0-9]+ +(read|write|close)\(/ {
      split($0, a, /[ (,)]+/); call = a[2]; fd = a[3]
      if (!(fd in open_as)) next
      if (call == "read") reads[open_as[fd]]++
      if (call == "write") writes[open_as[fd]]++
      if (call == "close") delete open_as[fd]
    }
    END {
      # A display file is opened to check that it may be written, then written as
      # ".NAME.random" beside it and exchanged with it (the old file then removed under that
      # name): its counts are those of both.
      for (i = 1; i <= count; i++) {
        if (name[i] !~ /(\.cfg|xmas\.[a-z]+(\.[0-9a-f]+)?)$/) continue
        shown = name[i]; sub(/^\./, "", shown); sub(/\.[0-9a-f]+$/, "", shown)
        if (!(shown in total_reads)) order[++shown_count] = shown
        total_reads[shown] += reads[i]; total_writes[shown] += writes[i]
      }
      for (i = 1; i <= shown_count; i++)
        printf "%-4s %-10s %d read(s), %d write(s)\n", fmt, order[i], total_reads[order[i]],
               total_writes[order[i]]
    }' "$format.trace"
done | tee counts.txt
# The configuration: one read; each display file: one write.
awk '/\.cfg/ && $3 != 1 { bad = 1 } /xmas\./ && $5 != 1 { bad = 1 } END { exit bad }' counts.txt || status=1
# Runs without faults leave no successor behind, neither yulira's nor the floor's.
left=$(find . -name '.xmas.*')
if [ -n "$left" ]; then
  echo "left behind: $left"
  status=1
fi
[ "$status" -eq 0 ] && echo "write pattern: as expected" || echo "write pattern: NOT as expected"
exit "$status"
