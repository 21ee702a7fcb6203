#!/usr/bin/env bash
# own_machine_dirs.sh [--keep DIR]... COMMAND [ARGUMENT...]
# Runs one test (the command given) with /run, /run/lock and /tmp of its own: empty tmpfs mounts
# in a mount namespace of the test's, gone when it ends, so a test neither finds what earlier
# runs or other processes left on the machine nor leaves anything there. Each DIR kept (the
# checkout and the build) that lies under /tmp is bound back at its own path, so a checkout under
# /tmp runs the same tests as one elsewhere. When the command has ended, anything the test's
# processes left in those three directories fails it, named: only the test's own processes see
# them, so no other process on the machine can trip that check.
# Needs root and mount namespaces; elsewhere (not root, or a plain chroot) it says so on standard
# error and runs the test on the machine's directories. YULIRA_OWN_MACHINE_DIRS=yes tells the
# test that it has them.
set -u
if [ "${1:-}" != --inside ]; then
  keep=()
  while [ "${1:-}" = --keep ]; do
    keep+=("$(realpath -m "$2")")
    shift 2
  done
  if [ "$(id -u)" != 0 ]; then
    echo "own_machine_dirs: not root: the test runs on the machine's /run and /tmp" >&2
    exec "$@"
  fi
  if ! unshare --mount --propagation private true 2> /dev/null; then
    echo "own_machine_dirs: no mount namespace here (a chroot without them?):" \
      "the test runs on the machine's /run and /tmp" >&2
    exec "$@"
  fi
  exec unshare --mount --propagation private -- "$0" --inside "${keep[@]}" -- "$@"
fi

# In the namespace: --inside DIR... -- COMMAND...
shift
fail() { echo "own_machine_dirs: $*" >&2; exit 125; }
kept=()
while [ "$1" != -- ]; do
  case "$1/" in /tmp/*) kept+=("$1") ;; esac
  shift
done
shift
here=$PWD
mount -t tmpfs -o mode=0755 yulira-test-run /run || fail "cannot mount a tmpfs on /run"
mkdir -m 1777 /run/lock || fail "cannot make /run/lock"
# What lies under /tmp is set aside in the new /run before /tmp is covered, then bound back.
mkdir /run/.keep || fail "cannot make /run/.keep"
for index in "${!kept[@]}"; do
  mkdir "/run/.keep/$index" && mount --bind "${kept[$index]}" "/run/.keep/$index" ||
    fail "cannot set ${kept[$index]} aside"
done
mount -t tmpfs -o mode=1777 yulira-test-tmp /tmp || fail "cannot mount a tmpfs on /tmp"
for index in "${!kept[@]}"; do
  { mkdir -p "${kept[$index]}" && mount --bind "/run/.keep/$index" "${kept[$index]}" &&
    umount "/run/.keep/$index" && rmdir "/run/.keep/$index"; } ||
    fail "cannot bind ${kept[$index]} back"
done
rmdir /run/.keep || fail "cannot remove /run/.keep"
cd "$here" || fail "cannot enter $here"

YULIRA_OWN_MACHINE_DIRS=yes "$@"
status=$?

# The kept directories and those above them stay; nothing else of the test's may.
is_kept() { local dir; for dir in "${kept[@]}"; do [ "$1" = "$dir" ] && return 0; done; return 1; }
above_kept() { local dir; for dir in "${kept[@]}"; do [[ $dir == "$1"/* ]] && return 0; done; return 1; }
leftovers() {  # DIR: what is in it but for the kept directories and those above them
  local name
  for name in "$1"/* "$1"/.[!.]* "$1"/..?*; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    # /run/lock, and /run/mount, where mount(8) notes the mounts here.
    [ "$name" = /run/lock ] || [ "$name" = /run/mount ] && continue
    is_kept "$name" && continue
    if above_kept "$name" && [ -d "$name" ] && [ ! -L "$name" ]; then
      leftovers "$name"
    else
      echo "$name"
    fi
  done
}
left=$(leftovers /run; leftovers /run/lock; leftovers /tmp)
if [ -n "$left" ]; then
  echo "own_machine_dirs: the test left these in its own /run, /run/lock or /tmp:" >&2
  while IFS= read -r name; do ls -ld "$name" >&2; done <<< "$left"
  [ "$status" = 0 ] && status=1
fi
exit "$status"
