#!/usr/bin/env bash
# Writes the reviewed display files in tests/golden/ again from the program as it is built now:
# both designs (the tree on 8 December, count 17; the greeting on 21 December, count 4) in both
# formats, for the board "Test Board BBS", at fixed dates. Run it after an intended change to a
# picture, then review what changed before committing it: `git diff --stat tests/golden/`, the
# pictures (`scripts/render-pictures.sh`, then look at docs/*.png) and the bytes
# (`cmp -l` against `git show HEAD:tests/golden/NAME`).
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/support/fixed_clock.sh
work=$(mktemp -d /tmp/yulira-golden-XXXXXX)
trap 'rm -rf "$work"' EXIT
prepare_fixed_date_runs "$work" 'Test Board BBS'
clock_library=$(clock_library_of build-test)
for design in tree-17:2026-12-08 greeting-4:2026-12-21; do
  name=${design%%:*} date=${design#*:}
  for format in wc ansi; do
    (cd "$work" && at_fixed_time "$clock_library" "$date 12:00:00" \
      "$OLDPWD/build-test/yulira" "$format.cfg" > /dev/null)
  done
  cp "$work/xmas.bbs" "tests/golden/wc-$name.bbs"
  cp "$work/xmas.ans" "tests/golden/ansi-$name.ans"
  cp "$work/xmas.asc" "tests/golden/plain-$name.asc"
done
git status --short tests/golden/
