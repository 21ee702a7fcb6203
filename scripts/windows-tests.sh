#!/usr/bin/env bash
# The Windows build, made and tested from here: cross-builds yulira.exe and the unit tests with
# mingw-w64 (statically linked), runs the unit tests under wine, then compares the Windows build
# with the Linux build in build-test/ on the same configurations and date.
# Usage: scripts/windows-tests.sh (after scripts/test.sh has built build-test/, or with
# LINUX_BUILD_DIR naming another Linux build)
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEDEBUG=-all
cmake --preset windows
cmake --build --preset windows -j "${JOBS:-$(nproc)}"
# yulira.exe must run alone: no DLL beyond those of Windows itself.
if x86_64-w64-mingw32-objdump -p build-windows/yulira.exe | grep -i 'DLL Name' | grep -viE 'kernel32|msvcrt|api-ms-win'; then
  echo "yulira.exe needs a DLL that Windows does not have"
  exit 1
fi
ctest --preset windows
tests/windows/compare_with_linux.sh "$PWD/${LINUX_BUILD_DIR:-build-test}/yulira" "$PWD/build-windows/yulira.exe" \
  "$PWD/build-windows/tests/hold_file.exe"
# The screens: wine shows the Windows console in tmux, cell for cell as the Linux build.
YULIRA_WINDOWS_EXE="$PWD/build-windows/yulira.exe" "$PWD/${LINUX_BUILD_DIR:-build-test}/tests/e2e_tests" \
  --gtest_filter='Runs/WindowsConsole.*'
