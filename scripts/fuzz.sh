#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a bounded time from the seed corpus in fuzz/corpus. Any crash, leak, timeout or
# out-of-memory fails the script. New inputs go to a temporary directory, never into the checkout.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build_dir=build-fuzz  # the fuzz preset's
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
work=$(mktemp -d /tmp/yulira-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
for target in config_reader path_rules show_view utf8 board_name; do
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${seconds}s"
  (cd "$work" && "$OLDPWD/$build_dir/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 \
    -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" "$OLDPWD/fuzz/corpus/$target" \
    2> "$work/$target.log") || { tail -n 40 "$work/$target.log"; exit 1; }
  grep -E 'stat::number_of_executed_units|Done' "$work/$target.log" | tail -n 2
done
echo "fuzzing: clean"
