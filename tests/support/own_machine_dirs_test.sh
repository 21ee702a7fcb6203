#!/usr/bin/env bash
# The launcher that gives each test /run, /run/lock and /tmp of its own (own_machine_dirs.sh):
# a kept directory under /tmp (its path with a blank) is there, nothing else of the machine's
# /tmp is, what the test makes there stays out of the machine's /tmp, and what it leaves fails
# it, named, while its own status goes through. Skips where it cannot make them.
# Usage: own_machine_dirs_test.sh OWN_MACHINE_DIRS_SH
set -u
launcher=$(realpath "$1")
if [ "$(id -u)" != 0 ]; then echo "needs root, to mount (CI runs as root)"; exit 77; fi
if ! unshare --mount --propagation private true 2> /dev/null; then
  echo "no mount namespace here (a chroot without them?): each test runs on the machine's /run and /tmp"
  exit 77
fi
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
outside=$(mktemp -d "/tmp/own machine dirs XXXXXX")
trap 'rm -rf "$outside"' EXIT
mkdir "$outside/checkout"
echo kept > "$outside/checkout/file"
touch "$outside/beside"

seen=$(cd "$outside/checkout" && "$launcher" --keep "$outside/checkout" bash -c '
  echo "pwd $PWD"; cat file; ls -A /tmp; ls -A "$(dirname "$PWD")"; ls -A /run | grep -vx mount  # mount(8) notes its mounts there
  echo "own $YULIRA_OWN_MACHINE_DIRS"; touch "$PWD/made"; rm "$PWD/made"; exit 3' 2>&1)
status=$?
expected="pwd $outside/checkout
kept
$(basename "$outside")
checkout
lock
own yes"
[ "$status" = 3 ] || fail "the test's status 3 came back as $status"
[ "$seen" = "$expected" ] || fail "inside, expected:
$expected
saw:
$seen"

cd "$outside/checkout"  # from a kept directory: the test's own is not kept here
seen=$("$launcher" --keep "$outside/checkout" bash -c 'touch /tmp/left; mkdir /run/lock/x' 2>&1)
status=$?
[ "$status" = 1 ] || fail "a test that left files ended $status, not 1"
grep -q '/tmp/left$' <<< "$seen" && grep -q '/run/lock/x$' <<< "$seen" ||
  fail "what the test left is not named: $seen"
[ ! -e /tmp/left ] || { rm -f /tmp/left; fail "/tmp/left reached the machine's /tmp"; }
[ "$(ls -A "$outside")" = "$(printf 'beside\ncheckout')" ] || fail "the kept directory's parent changed"

seen=$("$launcher" --keep "$outside/checkout" bash -c "touch '$outside/checkout/../stray'" 2>&1)
[ $? = 1 ] && grep -qF "$outside/stray" <<< "$seen" || fail "a file beside the kept directory passed: $seen"

cd /
[ "$failures" = 0 ] && echo "own_machine_dirs: as expected" || exit 1
