#include "app/check_warnings.h"

#include <cstdio>
#include <string_view>

#include "base/ascii.h"
#include "display/cp437_table.h"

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
  if (!IsWholePath(path)) {
    warnings.push_back(std::string("warning: ") + value + " \"" + path +
                       "\" is relative: the file lands in whatever directory the run starts in; "
                       "write the whole path, from /");
  }
  if (base::AsciiUpper(base::TrimTrailingBlanks(LastName(path))) == "WC") {
    warnings.push_back(std::string("warning: ") + value + " \"" + path +
                       "\" ends in WC: a comma in the board's name has likely split it into two "
                       "values; put the name in double quotes");
  }
}

// One UTF-8 character from `text` at `at` (two to four bytes, well formed); 0 when there is none.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  char32_t character = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t next = 1; next < length; ++next) {
    const auto byte = static_cast<unsigned char>(text[at + next]);
    if ((byte & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte & 0x3F);
  }
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  return character >= smallest && character <= 0x10FFFF ? character : 0;
}

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

// Each UTF-8 character of the name, as the board will show its bytes, and whether code page 437
// has it at all.
void WarnOfUtf8(std::vector<std::string>& warnings, std::string_view name) {
  for (size_t at = 0; at < name.size(); ++at) {
    size_t length = 0;
    const char32_t character =
        static_cast<unsigned char>(name[at]) < 0x80 ? 0 : DecodeUtf8(name, at, length);
    if (character == 0) continue;
    std::string shown;
    for (size_t byte = at; byte < at + length; ++byte) {
      shown += display::Utf8Of(display::Cp437CharacterOf(static_cast<unsigned char>(name[byte])));
    }
    // Built by appending only: g++ 12 warns falsely (-Wrestrict) of "literal" + a string here.
    std::string warning =
        "warning: value 1, the board's name, is UTF-8 text, which the run writes byte for byte: "
        "a code page 437 board shows \"";
    warning += display::Utf8Of(character);
    warning += "\" (";
    warning += CodePoint(character);
    warning += ") as \"";
    warning += shown;
    warning += "\"; ";
    const unsigned char byte = display::Cp437ByteOf(character);
    if (byte != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      warning +=
          std::string("save the configuration in code page 437, where it is the byte ") + hex;
    } else {
      warning += "code page 437 has no such character: write another in its place";
    }
    warnings.push_back(warning);
    at += length - 1;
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
