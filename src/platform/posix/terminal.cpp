#include "platform/terminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/escape_sequences.h"
#include "platform/locale_name.h"

namespace yulira::platform {
namespace {

constexpr int kBlack = 0;  // the console's background, always

std::string SgrForColour(int colour) { return SgrOfAttribute(kBlack, colour); }

}  // namespace

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WriteOutput(std::string_view bytes) {
  // stdio keeps the bytes until the run ends; its errors are never looked at.
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void FlushOutput() { std::fflush(stdout); }

bool ErrorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void TerminalClear(int colour) { WriteOutput(SgrForColour(colour) + std::string(kClearAndHome)); }

void TerminalMoveCursor(int row, int column) { WriteOutput(CursorTo(row, column)); }

void TerminalSetColour(int colour) { WriteOutput(SgrForColour(colour)); }

bool TerminalWrapsAtFullRow() { return false; }

bool PrepareUtf8Output() {
  // By its name too: a locale that is named but not installed loads nothing, though the terminal
  // behind it takes UTF-8.
  const bool named = LocaleNameSaysUtf8(
      CharacterSetLocaleName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
  if (std::setlocale(LC_CTYPE, "") == nullptr) return named;
  const char* charset = nl_langinfo(CODESET);
  const bool utf8 = charset != nullptr && std::strcmp(charset, "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");  // nothing else of the run depends on the locale
  return utf8 || named;
}

std::string_view TextLineEnd() { return "\n"; }

void RecordUnseenErrorLine(std::string_view) {}

}  // namespace yulira::platform
