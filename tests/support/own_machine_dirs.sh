#!/bin/sh
# Runs one test (the command given) with /run, /run/lock and /tmp of its own: empty tmpfs
# mounts in a mount namespace of the test's, gone when it ends. The program's runs make their
# lock directories there (/run/lock/yulira-UID, /run/yulira-0, /tmp/yulira-UID), so a test
# neither finds what earlier runs left on the machine nor leaves anything there. /tmp stays the
# machine's when the build itself is in it (a package built in a temporary directory). Needs
# root; elsewhere the test runs as it is. YULIRA_OWN_MACHINE_DIRS tells the test which it has:
# "yes" (all three), "no" (/run and /run/lock alone), unset (none).
if [ "$(id -u)" != 0 ] || ! unshare --mount --propagation private true 2> /dev/null; then
  exec "$@"
fi
own_tmp=yes
case "$1:$PWD/" in /tmp/* | *:/tmp/*) own_tmp=no ;; esac
exec unshare --mount --propagation private -- sh -c '
  own_tmp=$1
  shift
  mount -t tmpfs -o mode=0755 yulira-test-run /run &&
    mkdir -m 1777 /run/lock &&
    { [ "$own_tmp" = no ] || mount -t tmpfs -o mode=1777 yulira-test-tmp /tmp; } &&
    YULIRA_OWN_MACHINE_DIRS=$own_tmp exec "$@"' own_machine_dirs "$own_tmp" "$@"
