#!/usr/bin/env bash
# Installs what the tests need (when missing), then builds and runs every test:
#   1. the normal build: unit, end-to-end, terminal and valgrind tests;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzzers, for about a minute in all;
#   4. the Windows build (mingw-w64), its unit tests under wine, and its files and reports
#      compared with the Linux build's.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for package in cmake g++ make libgtest-dev libfaketime faketime tmux ansilove valgrind strace \
  groff-base man-db dpkg-dev systemd \
  clang libclang-rt-14-dev g++-mingw-w64-x86-64 googletest wine wine64; do
  have_package "$package" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
echo "== tests"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULIRA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# libfaketime is preloaded ahead of the sanitizer runtime by the end-to-end tests.
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

echo "== Windows"
scripts/windows-tests.sh
