#!/usr/bin/env bash
# Installs what the tests need (scripts/setup.sh), then builds and runs every test, each build
# from its preset in CMakePresets.json, with compiler warnings as errors:
#   1. the Release build with g++: unit, end-to-end, terminal, valgrind and packaging tests;
#   2. the same suite built with clang;
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the fuzzers, for about a minute in all;
#   5. the Windows build (mingw-w64), its unit tests under wine, and its files and reports
#      compared with the Linux build's;
#   6. the Linux builds for arm64, armhf, i386 and s390x (Debian's cross compilers), their unit
#      tests under qemu-user, and their files and reports compared with this machine's build.
# JOBS sets the parallel jobs (default: every processor).
cd "$(dirname "$0")/.."
. tests/support/step_trap.sh
scripts/setup.sh

jobs=${JOBS:-$(nproc)}
# How long each part took, for the README's table: printed as each part ends.
part_start=$SECONDS
part_took() { echo "== $1 took $((SECONDS - part_start)) s"; part_start=$SECONDS; }
for preset in test clang asan; do
  echo "== tests: $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  # The skipped tests are counted and each one's reason printed, whether the run passed or not.
  status=0
  ctest --preset "$preset" -j "$jobs" --output-junit junit.xml || status=$?
  scripts/skip-report.py "build-$preset/junit.xml" "$preset"
  [ "$status" = 0 ] || { echo "== tests: $preset failed"; exit "$status"; }
  part_took "tests: $preset"
done

echo "== fuzzing"
JOBS=$jobs scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
part_took fuzzing

echo "== Windows"
# The scripts run the Linux build too, outside ctest: with /run and /tmp of their own, as each
# test does (the checkout bound back into that /tmp wherever it is), so that nothing the runs
# make is made or left on the machine.
own_machine_dirs=(tests/support/own_machine_dirs.sh --keep "$PWD")
"${own_machine_dirs[@]}" env JOBS="$jobs" scripts/windows-tests.sh
part_took Windows

echo "== other machines"
"${own_machine_dirs[@]}" env JOBS="$jobs" scripts/cross-tests.sh
part_took "other machines"
echo "== all tests took $SECONDS s"
