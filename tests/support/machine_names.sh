#!/bin/sh
# What the suite's runs could leave machine-wide: the lock directories of the program's runs
# (/run/lock/yulira-UID, /run/yulira-0, /tmp/yulira-UID), each with the time it was last changed.
#   machine_names.sh before FILE   notes them, before the suite;
#   machine_names.sh after FILE    fails, naming it, when one is there that was not, or one
#                                  that was has changed: a test's run made or used it.
# Another checkout's suite running meanwhile on the machine changes them too: run alone then.
# A build under /tmp shares /tmp with the machine (own_machine_dirs.sh keeps it there), so /tmp
# is looked at only for a build elsewhere.
set -eu
case "${2:-}" in
  /tmp/*) places="/run/lock/yulira-* /run/yulira-*" ;;
  *) places="/run/lock/yulira-* /run/yulira-* /tmp/yulira-[0-9]*" ;;
esac
list() {
  # shellcheck disable=SC2086 # the places are patterns
  for name in $places; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    echo "$name $(stat -c %y "$name" | tr ' ' _)"
  done | sort
}
case "$1" in
  before) list > "$2" ;;
  after)
    left=$(list | comm -13 "$2" -)
    if [ -n "$left" ]; then
      echo "left machine-wide by the suite (or changed while it ran):"
      echo "$left"
      exit 1
    fi
    echo "nothing left in /run/lock, /run or /tmp"
    ;;
  *) echo "usage: $0 before|after FILE" >&2; exit 2 ;;
esac
