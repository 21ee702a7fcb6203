# Sourced by the test scripts: runs a command with its clock fixed by libfaketime.
# at_fixed_time LIBFAKETIME DATE_TIME [NAME=VALUE...] COMMAND [ARGUMENT...]: the local time (UTC)
# starts at DATE_TIME ("2026-12-08 12:00:00"); further assignments go to the command's environment.
at_fixed_time() {
  local library=$1 when=$2
  shift 2
  env TZ=UTC LD_PRELOAD="$library" FAKETIME="@$when" "$@"
}
