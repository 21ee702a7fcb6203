# Sourced by the test scripts: runs a command with its clock fixed by libfaketime.

# faketime_library_of BUILD_DIR: the libfaketime that the build's configuration found (CMake
# looks for it once, in every build; see CMakeLists.txt). Fails when it found none.
faketime_library_of() {
  local library
  library=$(sed -n 's/^FAKETIME_LIBRARY:FILEPATH=//p' "$1/CMakeCache.txt")
  [ -f "$library" ] || { echo "no libfaketime found by the build in $1" >&2; return 1; }
  printf '%s\n' "$library"
}

# at_fixed_time LIBFAKETIME DATE_TIME [NAME=VALUE...] COMMAND [ARGUMENT...]: the local time (UTC)
# starts at DATE_TIME ("2026-12-08 12:00:00"); further assignments go to the command's environment.
at_fixed_time() {
  local library=$1 when=$2
  shift 2
  env TZ=UTC LD_PRELOAD="$library" FAKETIME="@$when" "$@"
}
