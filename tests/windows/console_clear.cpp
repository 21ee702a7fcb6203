// Clears a console whose window shows the middle of a taller buffer (a console that has
// scrolled), as a run's first step does, and writes to the file REPORT the window's top row and
// the cursor's position after the clear: console_clear REPORT. wine gives a program a console
// only in a terminal; without one it writes "no console".
#include <windows.h>

#include <cstdio>

#include "platform/terminal.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* report = std::fopen(argv[1], "wb");
  if (report == nullptr) return 1;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const SMALL_RECT scrolled = {0, 40, 79, 64};
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!SetConsoleScreenBufferSize(output, COORD{80, 100}) ||
      !SetConsoleWindowInfo(output, TRUE, &scrolled)) {
    std::fprintf(report, "no console\n");
  } else {
    yulira::platform::TerminalClear(7);
    if (GetConsoleScreenBufferInfo(output, &info)) {
      std::fprintf(report, "window top %d, cursor at column %d, row %d\n", info.srWindow.Top,
                   info.dwCursorPosition.X, info.dwCursorPosition.Y);
    }
  }
  std::fclose(report);
  return 0;
}
