#!/usr/bin/env bash
# A cross build for another Linux machine, run under qemu-user, against this machine's build:
# the same configuration at the same local time must give the same console bytes, the same exit
# status and byte-identical files, on the cases of tests/support/compare_builds.sh (both
# designs, Christmas Day, 26 to 31 December, dates past 2038 and before 1901 up to both ends of
# the range and past them, every configuration error, files over 2 GiB, time stamps past 2038).
# Usage: compare_with_host.sh NAME HOST_YULIRA CLOCK_LIBRARY COMMAND...
# where COMMAND starts the cross-built program: qemu-ARCH -U LD_PRELOAD LOADER
# --library-path DIR PROGRAM.
#
# The clock reaches the guest as a real board's clock would: the host build's clock preload is
# loaded into qemu itself, which answers the guest's clock system calls from the host's C
# library, and qemu's -U LD_PRELOAD keeps it from the guest's own loader.
. "$(dirname "$0")/../support/step_trap.sh"
other_name=$1 host=$2 clock_library=$3
shift 3
other_command=("$@")
reference_name=host reference_command=("$host")
work=$(mktemp -d "/tmp/yulira-$other_name-XXXXXX")
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/compare_builds.sh"
compare_every_case
echo "$other_name: qemu's own start failed and was tried again $tool_retries time(s)"
[ "$failures" -eq 0 ] && echo "$other_name: same as host" ||
  { echo "$other_name: $failures difference(s)"; exit 1; }
