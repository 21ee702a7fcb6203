# Sourced by the test scripts: a command that fails stops the script (set -e, in functions too)
# and is named with its file, line and status, so that a script that fails says which step
# failed. (A subshell's failure is named where the subshell is, not inside it: a command
# substitution that finds nothing is no step.)
set -eEuo pipefail
trap 'step_status=$?; [ "$BASH_SUBSHELL" != 0 ] ||
  echo "== step failed with status $step_status at ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND" >&2' ERR

# quietly COMMAND...: a step whose output is of no use when it works (wineboot, a configure
# step): kept, and printed, with the step, when it fails.
quietly() {
  local output status=0
  output=$("$@" 2>&1) || status=$?
  if [ "$status" != 0 ]; then
    echo "== $* ended with status $status; it printed:" >&2
    printf '%s\n' "$output" | tail -n 100 >&2
  fi
  return "$status"
}

# wait_for_file_text FILE TEXT SECONDS WHAT: waits until FILE holds TEXT (a helper that says
# it is ready), up to SECONDS; a helper that never says so fails the step, naming WHAT, with
# what the file holds.
wait_for_file_text() {
  local deadline=$((SECONDS + $3))
  until grep -q "$2" "$1" 2> /dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "== $4 did not say \"$2\" within $3 s; it printed: $(cat "$1" 2> /dev/null)" >&2
      return 1
    fi
    sleep 0.05
  done
}
