#!/usr/bin/env bash
# The Windows build, made and tested from here: cross-builds yulira.exe and the unit tests with
# mingw-w64 (statically linked), runs the unit tests under wine, then compares the Windows build
# with the Linux build in build-test/ on the same configurations at the same fixed dates, and
# drives it where runs overlap, stop or are killed (tests/windows/runs_take_turns.sh), where
# board programs read the screen (tests/windows/readers.sh), through a sysop's first week
# (tests/windows/sysop_week.sh), at a replacement's edges (tests/windows/replacement_edges.sh)
# and where each error is met, for what it says (tests/e2e/windows_errors_test.cpp).
# Usage: scripts/windows-tests.sh (after scripts/test.sh has built build-test/, or with
# LINUX_BUILD_DIR naming another Linux build)
cd "$(dirname "$0")/.."
. tests/support/step_trap.sh
export WINEDEBUG=-all
quietly cmake --preset windows
cmake --build --preset windows -j "${JOBS:-$(nproc)}"
# yulira.exe must run alone: no DLL beyond those of Windows itself.
# objdump's own failure stops the script (set -e) before anything is judged.
imports=$(x86_64-w64-mingw32-objdump -p build-windows/yulira.exe)
dlls=$(grep -i 'DLL Name' <<< "$imports") || { echo "objdump lists no DLL for yulira.exe"; exit 1; }
if grep -viE 'kernel32|advapi32|msvcrt|api-ms-win' <<< "$dlls"; then
  echo "yulira.exe needs a DLL that Windows does not have"
  exit 1
fi
linux_build=$PWD/${LINUX_BUILD_DIR:-build-test}
# wine runs in a prefix of its own, made here and removed at the end: nothing depends on the
# user's prefix, and no other wine user shares its server. The server is not kept up: the helper
# programs it starts hold the output of the first wine program of their server, and ctest reads
# that output to its end.
WINEPREFIX=$(mktemp -d /tmp/yulira-wineprefix-XXXXXX)
export WINEPREFIX
# wineserver makes directories of its own in /tmp (wine-XXXXXX): where this /tmp is the script's
# own (tests/support/own_machine_dirs.sh), they go too.
gone_with_wine() {
  wineserver -k 2> /dev/null || true
  rm -rf "$WINEPREFIX"
  if [ "${YULIRA_OWN_MACHINE_DIRS:-}" = yes ]; then rm -rf /tmp/wine-??????; fi
}
trap gone_with_wine EXIT
quietly wineboot --init
ctest --preset windows
# The Linux build's tests fix their clock with its preload; the comparison uses it for both.
. tests/support/fixed_clock.sh
clock_library=$(clock_library_of "$linux_build")
tests/windows/compare_with_linux.sh "$linux_build/yulira" "$PWD/build-windows/yulira.exe" \
  "$PWD/build-windows/tests/hold_file.exe" "$clock_library"
# Runs that overlap, stop or are killed, in a prefix of their own.
tests/windows/runs_take_turns.sh "$PWD/build-windows/yulira.exe" "$PWD/build-windows/tests" \
  "$clock_library"
# Board programs that read the screen while runs replace it, each in a prefix of its own. About
# 100 s: some readers hold the file past the run's wait of 60 s.
# The readers' test mostly waits (a reader holds the screen 10 s, then past the run's 60 s), in a
# wine prefix of its own: it runs beside the steps after it, and what it printed is shown, and
# its status taken, once they are done.
readers_log=$(mktemp /tmp/yulira-readers-XXXXXX)
tests/windows/readers.sh "$PWD/build-windows/yulira.exe" "$PWD/build-windows/tests" \
  "$clock_library" > "$readers_log" 2>&1 &
readers=$!
# A Windows sysop's week: Notepad's encodings, quoted paths, long paths, a read-only volume,
# devices, a link, drives and the daily task of docs/windows.md.
tests/windows/sysop_week.sh "$PWD/build-windows/yulira.exe" "$PWD/build-windows/tests" \
  "$clock_library" "$PWD/docs/windows.md"
# A replaced file's access list, a stopped run's new file removed, a directory removed while the
# run waits for its turn, in a prefix of their own. About 12 s; stopped (its trap clears up) at
# 180 s.
timeout 180 tests/windows/replacement_edges.sh "$PWD/build-windows/yulira.exe" \
  "$PWD/build-windows/tests" "$clock_library"
# Each error the Windows build can meet, provoked under wine in a prefix of the test's own: the
# reason line of --check and the one line on a redirected run's standard error, against the
# Linux build's where both meet the same cause. About 100 s; one run waits 10 s for a lock, one
# 60 s for a reader.
YULIRA_WINDOWS_EXE="$PWD/build-windows/yulira.exe" \
  YULIRA_WINDOWS_HOLD_FILE="$PWD/build-windows/tests/hold_file.exe" \
  timeout -s KILL 600 "$linux_build/tests/e2e_tests" --gtest_filter='WindowsErrors.*'
# The screens: wine shows the Windows console in tmux, cell for cell as the Linux build.
YULIRA_WINDOWS_EXE="$PWD/build-windows/yulira.exe" \
  YULIRA_WINDOWS_CONSOLE_CLEAR="$PWD/build-windows/tests/console_clear.exe" \
  timeout -s KILL 300 "$linux_build/tests/e2e_tests" \
  --gtest_filter='Runs/WindowsConsole.*:WindowsConsoleClear.*'
readers_status=0
wait "$readers" || readers_status=$?
echo "== tests/windows/readers.sh (beside the steps above):"
cat "$readers_log"
rm -f "$readers_log"
[ "$readers_status" = 0 ] || { echo "== tests/windows/readers.sh failed with status $readers_status"; exit "$readers_status"; }
