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

# loadable_clock_library LIBRARY DIR: the library's path, or where the loader can take it from:
# it splits LD_PRELOAD at blanks and colons, so a library whose path has one (a checkout under
# "My Boards") is copied into DIR (a directory of the caller's own, without either) first.
loadable_clock_library() {
  case "$1" in
    *[\ :]*) cp "$1" "$2/libtest_clock.so" && echo "$2/libtest_clock.so" ;;
    *) echo "$1" ;;
  esac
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

# The scripts that write display files at fixed dates (the pictures, the golden files): builds
# the program and the clock preload in build-test/ and writes the two configurations for BOARD
# into DIR, wc.cfg (xmas.bbs) and ansi.cfg (xmas.ans, xmas.asc), with the board's CR LF line ends.
prepare_fixed_date_runs() {  # DIR BOARD
  cmake --preset test > /dev/null
  cmake --build --preset test -j "${JOBS:-$(nproc)}" --target yulira test_clock > /dev/null
  printf '%s\r\nWC\r\nxmas.bbs\r\n\r\n' "$2" > "$1/wc.cfg"
  printf '%s\r\n\r\nxmas.ans\r\nxmas.asc\r\n' "$2" > "$1/ansi.cfg"
}
