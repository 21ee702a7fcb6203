#include "app/check_warnings.h"

#include <cstdio>
#include <string_view>

#include "base/ascii.h"
#include "base/utf8.h"
#include "config/value_text.h"
#include "display/board_name.h"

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
                       "\" is relative: the file lands in whatever directory the run starts in; "
                       "write the whole path, from /");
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

// A name the run converts from UTF-8 to code page 437: said once, and each character that has
// no code page 437 form, which the board shows as '?'.
void WarnOfUtf8(std::vector<std::string>& warnings, std::string_view name) {
  const display::BoardName converted = display::BoardNameInCp437(name);
  if (converted.cp437 == name) return;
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
}

}  // namespace

std::vector<std::string> CheckWarnings(const config::ConfigRecord& record,
                                       display::DisplayFormat format) {
  std::vector<std::string> warnings;
  if (record.BbsName.empty()) {
    warnings.push_back(
        "warning: value 1, the board's name, is empty: the board shows no name; if a comma began "
        "the line, put the name in double quotes");
  }
  WarnOfUtf8(warnings, record.BbsName);
  WarnOfPath(warnings, "value 3, the colour file,", record.ColourFilePath);
  if (format == display::DisplayFormat::Ansi) {
    WarnOfPath(warnings, "value 4, the plain file,", record.PlainFilePath);
  }
  return warnings;
}

}  // namespace yulira
