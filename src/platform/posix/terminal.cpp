#include "platform/terminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace yulira::platform {
namespace {

// SGR colour digit for each PC colour 0-7: the PC order (blue before red) differs from the
// ECMA-48 order (red before blue). Colours 8-15 are the same hues shown bold.
constexpr std::array<char, 8> kSgrDigitOfPcColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

std::string SgrForColour(int colour) {
  std::string sequence = "\x1b[0;";
  if (colour >= 8) sequence += "1;";
  sequence += '3';
  sequence += kSgrDigitOfPcColour[static_cast<unsigned>(colour) % 8];
  sequence += ";40m";
  return sequence;
}

}  // namespace

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WriteOutput(std::string_view bytes) {
  // stdio keeps the bytes until the run ends; its errors are never looked at.
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void FlushOutput() { std::fflush(stdout); }

bool ErrorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void TerminalClear(int colour) { WriteOutput(SgrForColour(colour) + "\x1b[2J\x1b[H"); }

void TerminalMoveCursor(int row, int column) {
  WriteOutput("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalSetColour(int colour) { WriteOutput(SgrForColour(colour)); }

bool TerminalWrapsAtFullRow() { return false; }

bool PrepareUtf8Output() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* charset = nl_langinfo(CODESET);
  const bool utf8 = charset != nullptr && std::strcmp(charset, "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");  // nothing else of the run depends on the locale
  return utf8;
}

std::string_view TextLineEnd() { return "\n"; }

}  // namespace yulira::platform
