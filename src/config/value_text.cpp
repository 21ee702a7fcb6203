#include "config/value_text.h"

namespace yulira::config {

std::string QuotedValueText(std::string_view value) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char byte : value) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == '\r') {
      text += "<CR>";
    } else if (code == '\n') {
      text += "<LF>";
    } else if (code == '\t') {
      text += "<TAB>";
    } else if (code < 0x20 || code >= 0x7F) {
      text += "<0x";
      text += kHexDigits[code >> 4];
      text += kHexDigits[code & 15];
      text += '>';
    } else {
      text += byte;
    }
  }
  return text + "\"";
}

}  // namespace yulira::config
