#include "app/check_warnings.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/ascii.h"
#include "base/cp437_glyphs.h"
#include "base/run_error.h"
#include "base/utf8.h"
#include "config/value_text.h"
#include "display/board_name.h"
#include "display/caller_controls.h"
#include "display/screen_view.h"
#include "platform/paths.h"

namespace yulira {
namespace {

bool IsSeparator(char byte) { return byte == '/' || byte == '\\'; }

// From the root, or from a drive's root: the same file wherever the run starts.
bool IsWholePath(std::string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return true;
  return path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
}

std::string_view LastName(std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

void WarnOfPath(std::vector<std::string>& warnings, const char* value, const std::string& path) {
  if (path.empty()) return;  // an error of its own
  const std::string shown = config::OneLineText(path);
  if (!IsWholePath(path)) {
    warnings.push_back(std::string("warning: ") + value + " \"" + shown +
                       "\" is relative: the file lands in whatever directory the run starts in; " +
                       std::string(platform::WholePathAdvice()));
  }
  if (base::AsciiUpper(base::TrimTrailingBlanks(LastName(path))) == "WC") {
    warnings.push_back(std::string("warning: ") + value + " \"" + shown +
                       "\" ends in WC: a comma in the board's name has likely split it into two "
                       "values; put the name in double quotes");
  }
}

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

// A name that is not UTF-8, as callers will see it; or a name the run converts from UTF-8 to code
// page 437: said once, and each character that has no code page 437 form, which the board shows
// as '?'.
void WarnOfUtf8(std::vector<std::string>& warnings, std::string_view name) {
  if (!utf8::IsValid(name)) {
    // Kept byte for byte, as code page 437: right for a name written on DOS, not for one an
    // editor saved in another code page (Windows' "ANSI").
    std::string seen;
    for (const char byte : name)
      utf8::Append(seen, cp437::kGlyphs[static_cast<unsigned char>(byte)]);
    warnings.push_back(
        "warning: value 1, the board's name, is not UTF-8: the run writes its bytes "
        "as they are, and callers see \"" +
        config::OneLineText(seen) + "\"; if that is not the name, save the configuration as UTF-8");
    return;
  }
  const display::BoardName converted = display::BoardNameInCp437(name);
  if (!converted.converted) return;
  warnings.push_back(
      "warning: value 1, the board's name, is UTF-8 text: the run writes it in code page 437, one "
      "byte a character, as the board shows it; to keep it byte for byte, save the configuration "
      "in code page 437");
  for (const char32_t character : converted.without_cp437_form) {
    // Built by appending only: g++ 12 warns falsely (-Wrestrict) of "literal" + a string here.
    std::string warning = "warning: value 1, the board's name: \"";
    utf8::Append(warning, character);
    warning += "\" (";
    warning += CodePoint(character);
    warning +=
        ") has no code page 437 form, so the board shows \"?\" in its place; write another "
        "character";
    warnings.push_back(warning);
  }
  for (const char32_t character : converted.left_out) {
    warnings.push_back("warning: value 1, the board's name: " + CodePoint(character) +
                       " draws nothing (an editor may have put it there unseen), so the run "
                       "leaves it out");
  }
}

// Each byte of the name that a caller's terminal acts on rather than draws, once, in the order
// met: --show acts on it as that terminal does.
void WarnOfControls(std::vector<std::string>& warnings, std::string_view name) {
  std::string met;
  for (const char byte : name) {
    const display::CallerControl* control = display::CallerControlOf(byte);
    if (control == nullptr || met.find(byte) != std::string::npos) continue;
    met += byte;
    std::string warning = "warning: value 1, the board's name, holds ";
    warning.append(config::OneLineText(std::string(1, byte))).append(" (").append(control->name);
    warning.append("): a caller's terminal draws no glyph for it but ").append(control->does);
    warnings.push_back(warning.append(", and --show does the same; leave it out of the name"));
  }
}

// A row that fills column 80 makes a board's terminal add an empty row and push the rest down:
// the first such row of the day's files, and the longest name that keeps every row within 79.
void WarnOfFullRows(std::vector<std::string>& warnings, std::string_view name,
                    const display::DayScreen& day_screen) {
  constexpr int kWidest = 79;
  const display::BoardName converted = display::BoardNameInCp437(name);
  const std::string_view cp437 = display::Cp437Of(converted, name);
  int widest = 0;
  std::string first;
  for (const display::ScreenFile& file : day_screen.files) {
    const std::vector<std::string> rows = display::FileRows(day_screen, file.kind, cp437);
    for (size_t index = 0; index < rows.size(); ++index) {
      const int last = display::LastColumnOfRow(rows[index], file.kind);
      if (last > kWidest && first.empty()) {
        first = "row " + std::to_string(index + 1) + " of the " +
                (file.concern == Concern::PlainFile ? "plain" : "colour") + " file's " +
                (day_screen.design == display::Design::Tree ? "tree" : "greeting") +
                " reaches column " + std::to_string(last);
      }
      widest = std::max(widest, last);
    }
  }
  if (first.empty()) return;
  const long longest = std::max(0L, static_cast<long>(cp437.size()) - (widest - kWidest));
  warnings.push_back("warning: value 1, the board's name, is " + std::to_string(cp437.size()) +
                     " characters long: " + first +
                     ", and a board's terminal adds an empty row after a full row, pushing the "
                     "picture down; a name of up to " +
                     std::to_string(longest) + " characters keeps every row within 79 columns");
}

}  // namespace

std::vector<std::string> CheckWarnings(const config::ConfigRecord& record,
                                       const display::DayScreen& day_screen) {
  const display::DisplayFormat format = day_screen.format;
  std::vector<std::string> warnings;
  if (record.BbsName.empty()) {
    warnings.push_back(
        "warning: value 1, the board's name, is empty: the board shows no name; if a comma began "
        "the line, put the name in double quotes");
  }
  WarnOfUtf8(warnings, record.BbsName);
  WarnOfControls(warnings, record.BbsName);
  WarnOfFullRows(warnings, record.BbsName, day_screen);
  WarnOfPath(warnings, "value 3, the colour file,", record.ColourFilePath);
  if (format == display::DisplayFormat::Ansi) {
    WarnOfPath(warnings, "value 4, the plain file,", record.PlainFilePath);
  }
  return warnings;
}

}  // namespace yulira
