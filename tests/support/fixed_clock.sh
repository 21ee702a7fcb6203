# Sourced by the test scripts: runs a command with its clock fixed by the tests' own preload
# (tests/support/test_clock.cpp), which leaves nothing behind when the command is killed.

# clock_library_of BUILD_DIR: the clock preload that the build made (its tests/ directory).
# Fails when it made none.
clock_library_of() {
  local library=$1/tests/libtest_clock.so
  [ -f "$library" ] || { echo "no clock preload built in $1 (target test_clock)" >&2; return 1; }
  printf '%s\n' "$library"
}

# at_fixed_time LIBRARY DATE_TIME [NAME=VALUE...] COMMAND [ARGUMENT...]: the local time (UTC)
# starts at DATE_TIME ("2026-12-08 12:00:00") and runs on; further assignments go to the
# command's environment. The monotonic clock and file times stay real.
at_fixed_time() {
  local library=$1 when=$2
  shift 2
  env TZ=UTC LD_PRELOAD="$library" TEST_CLOCK="$when" "$@"
}
