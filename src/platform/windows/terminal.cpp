#include "platform/terminal.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace yulira::platform {
namespace {

HANDLE Output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool IsConsole() {
  DWORD mode = 0;
  static const bool console = GetConsoleMode(Output(), &mode) != 0;
  return console;
}

}  // namespace

bool OutputIsTerminal() { return IsConsole(); }

void WriteOutput(std::string_view bytes) {
  if (IsConsole()) {
    // Straight to the console, so that text and colour changes stay in order.
    DWORD written = 0;
    WriteFile(Output(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void FlushOutput() { std::fflush(stdout); }

bool ErrorOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// The Windows console has the sixteen PC colours natively: the attribute is the colour number
// (background black).
void TerminalClear(int colour) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterA(Output(), ' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(Output(), static_cast<WORD>(colour), cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(Output(), COORD{0, info.srWindow.Top});
}

void TerminalMoveCursor(int row, int column) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return;
  SetConsoleCursorPosition(Output(), COORD{static_cast<SHORT>(column - 1),
                                           static_cast<SHORT>(info.srWindow.Top + row - 1)});
}

void TerminalSetColour(int colour) { SetConsoleTextAttribute(Output(), static_cast<WORD>(colour)); }

bool TerminalWrapsAtFullRow() { return IsConsole(); }

bool PrepareUtf8Output() {
  if (!IsConsole()) return false;  // a file or pipe gets the bytes, as from the board's own tools
  // The console reads the escape sequences for the run only, as the code page is set for it only.
  static DWORD mode_before = 0;
  if (GetConsoleMode(Output(), &mode_before)) {
    if (SetConsoleMode(
            Output(), mode_before | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      std::atexit([] { SetConsoleMode(Output(), mode_before); });
    } else {
      // A console before Windows 10's shows the sequences as text: said before them.
      WriteOutput(
          "yulira: this console does not take ANSI sequences (Windows before 10), so the colours "
          "and moves show as text below; Windows Terminal or a board's terminal program shows "
          "the file\r\n");
    }
  }
  return SetConsoleOutputCP(CP_UTF8) != 0;
}

std::string_view TextLineEnd() { return "\r\n"; }

}  // namespace yulira::platform
