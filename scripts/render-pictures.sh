#!/usr/bin/env bash
# Renders the program's own output to the PNG pictures in docs/ with ansilove: both designs in
# both formats, at fixed dates (the tests' clock preload). WC!3.x colour codes are turned into the
# ANSI sequences of the same colours first, since ansilove does not read them.
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/support/fixed_clock.sh
work=$(mktemp -d /tmp/yulira-pictures-XXXXXX)
trap 'rm -rf "$work"' EXIT
prepare_fixed_date_runs "$work" 'The Brisel Board BBS'
clock_library=$(clock_library_of build-test)

# @XY@ (background X, blinking from 8, foreground Y) as an SGR sequence; @CLS@ and @PAUSE@ dropped.
wc_to_ansi() {
  perl -pe '
    my @sgr = (0, 4, 2, 6, 1, 5, 3, 7);
    s/\@CLS\@/\e[2J/g; s/\@PAUSE\@//g;
    s/\@([0-9A-F])([0-9A-F])\@/sprintf("\e[0;%s%s3%d;4%dm", hex($2) > 7 ? "1;" : "", hex($1) > 7 ? "5;" : "", $sgr[hex($2) % 8], $sgr[hex($1) % 8])/ge;
  ' "$1"
}

for design in tree:2026-12-08 greeting:2026-12-21; do
  name=${design%%:*} date=${design#*:}
  for format in wc ansi; do
    (cd "$work" && at_fixed_time "$clock_library" "$date 12:00:00" \
      "$OLDPWD/build-test/yulira" "$format.cfg" > /dev/null)
  done
  wc_to_ansi "$work/xmas.bbs" > "$work/$name-wc.ans"
  ansilove -q -o "docs/$name-wc.png" "$work/$name-wc.ans"
  ansilove -q -o "docs/$name-ansi.png" "$work/xmas.ans"
  ansilove -q -t ans -o "docs/$name-plain.png" "$work/xmas.asc"
done
ls docs/*.png
