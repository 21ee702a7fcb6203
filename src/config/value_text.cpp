/*
 * Turns values into one-line text for people to read. Both functions walk the bytes and share
 * AppendNamed for the ones to be named; they differ in quoting and in the bytes from 0x80 up.
 */
#include "config/value_text.h"

namespace yulira::config {
namespace {

bool IsControl(unsigned char code) { return code < 0x20 || code == 0x7F; }

void AppendNamed(std::string& text, unsigned char code) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  if (code == '\r') {
    text += "<CR>";
  } else if (code == '\n') {
    text += "<LF>";
  } else if (code == '\t') {
    text += "<TAB>";
  } else {
    text += "<0x";
    // The high half of the byte picks the first digit and the low half the second: 0xEF gives 14
    // and 15, so EF.
    text += kHexDigits[code >> 4];
    text += kHexDigits[code & 15];
    text += '>';
  }
}

}  // namespace

std::string QuotedValueText(std::string_view value) {
  std::string text = "\"";
  for (const char byte : value) {
    // Where char is signed, 0xEF would be negative and miss the 0x7F test below.
    const auto code = static_cast<unsigned char>(byte);
    if (IsControl(code) || code >= 0x7F) {
      AppendNamed(text, code);
    } else {
      text += byte;
    }
  }
  return text + "\"";
}

std::string OneLineText(std::string_view text) {
  std::string line;
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (IsControl(code)) {
      AppendNamed(line, code);
    } else {
      line += byte;
    }
  }
  return line;
}

}  // namespace yulira::config
