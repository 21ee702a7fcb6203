#!/bin/sh
# Runs one test (the command given) with /run, /run/lock and /tmp of its own: empty tmpfs
# mounts in a mount namespace of the test's, gone when it ends. The program's runs make their
# lock directories there (/run/lock/yulira-UID, /run/yulira-0, /tmp/yulira-UID), so a test
# neither finds what earlier runs left on the machine nor leaves anything there. Needs root;
# elsewhere the test runs as it is.
if [ "$(id -u)" != 0 ] || ! unshare --mount --propagation private true 2> /dev/null; then
  exec "$@"
fi
exec unshare --mount --propagation private -- sh -c '
  mount -t tmpfs -o mode=0755 yulira-test-run /run &&
    mkdir -m 1777 /run/lock &&
    mount -t tmpfs -o mode=1777 yulira-test-tmp /tmp &&
    exec "$@"' own_machine_dirs "$@"
