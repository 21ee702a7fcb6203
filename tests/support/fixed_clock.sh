# Sourced by the test scripts: runs a command with its clock fixed by the tests' own preload
# (tests/support/test_clock.cpp), which leaves nothing behind when the command is killed.

# clock_library_of BUILD_DIR: the clock preload that the build made (its tests/ directory), as
# an absolute path, since the commands it is given to may start in another directory. Fails when
# the build made none.
clock_library_of() {
  local library=$1/tests/libtest_clock.so
  [ -f "$library" ] || { echo "no clock preload built in $1 (target test_clock)" >&2; return 1; }
  realpath "$library"
}

# at_fixed_time LIBRARY DATE_TIME [NAME=VALUE...] COMMAND [ARGUMENT...]: the local time (UTC)
# stands at DATE_TIME ("2026-12-08 12:00:00"); further assignments go to the
# command's environment. The monotonic clock and file times stay real.
# A library the loader cannot open would leave the real clock, so it must be an absolute path to
# a file.
at_fixed_time() {
  local library=$1 when=$2
  shift 2
  [[ $library == /* && -f $library ]] ||
    { echo "at_fixed_time: no clock preload at $library" >&2; return 1; }
  env TZ=UTC LD_PRELOAD="$library" TEST_CLOCK="$when" "$@"
}
