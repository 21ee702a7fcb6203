#!/usr/bin/env bash
# Renders the program's own output to the PNG pictures in docs/ with ansilove: both designs in
# both formats, at fixed dates (the tests' clock preload). Each file goes through the program's
# own reader first, `yulira --show` in a locale that is not UTF-8 (code page 437 bytes, the
# WC!3.x codes as ANSI sequences of the same colours), since ansilove does not read those codes.
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/support/fixed_clock.sh
work=$(mktemp -d /tmp/yulira-pictures-XXXXXX)
trap 'rm -rf "$work"' EXIT
prepare_fixed_date_runs "$work" 'The Brisel Board BBS'
clock_library=$(clock_library_of build-test)
program=$PWD/build-test/yulira

# The file as --show shows it, but for the mark where the board waits for a key, which is no
# part of the screen.
shown() { LC_ALL=C "$program" --show "$1" | sed 's/\[PAUSE\]//'; }

for design in tree:2026-12-08 greeting:2026-12-21; do
  name=${design%%:*} date=${design#*:}
  for format in wc ansi; do
    (cd "$work" && at_fixed_time "$clock_library" "$date 12:00:00" "$program" "$format.cfg" > /dev/null)
  done
  for kind in wc:xmas.bbs ansi:xmas.ans plain:xmas.asc; do
    shown "$work/${kind#*:}" > "$work/$name-${kind%%:*}.ans"
    ansilove -q -o "docs/$name-${kind%%:*}.png" "$work/$name-${kind%%:*}.ans"
  done
done
ls docs/*.png
