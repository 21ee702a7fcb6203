#include "display/screen_view.h"

#include "base/cp437_glyphs.h"
#include "base/utf8.h"
#include "platform/escape_sequences.h"

namespace yulira::display {
namespace {

constexpr char kEscape = '\x1b';
using platform::kClearAndHome;

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// The length of the WC!3.x code at `at` (an '@'), or 0 when none starts there.
size_t WcCodeLength(std::string_view bytes, size_t at) {
  const std::string_view rest = bytes.substr(at);
  if (rest.starts_with("@CLS@")) return 5;
  if (rest.starts_with("@PAUSE@")) return 7;
  if (rest.size() >= 4 && HexValue(rest[1]) >= 0 && HexValue(rest[2]) >= 0 && rest[3] == '@') {
    return 4;
  }
  return 0;
}

// @XY@ as the board reads it: the PC attribute byte XY, background X and foreground Y.
std::string ViewOfWcCode(std::string_view code) {
  if (code == "@CLS@") return std::string(kClearAndHome);
  if (code == "@PAUSE@") return std::string(kPauseMark);
  return platform::SgrOfAttribute(HexValue(code[1]), HexValue(code[2]));
}

// The length of the control sequence at `at` (an escape byte) through its final byte; 1 for an
// escape byte that starts no control sequence, the rest of the file for one cut off at its end.
size_t EscapeSequenceLength(std::string_view bytes, size_t at) {
  if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return 1;
  size_t end = at + 2;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
  return end < bytes.size() ? end - at + 1 : bytes.size() - at;
}

// A control sequence a board's terminal takes: digits and semicolons, then a colour (m), a
// cursor move (A B C D H f s u) or an erase (J K). An erase of the screen also homes the cursor
// there, where a Linux terminal leaves it.
std::string ViewOfEscapeSequence(std::string_view sequence) {
  if (sequence.size() < 3) return "";
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return "";
  const char final_byte = sequence.back();
  if (std::string_view("mABCDHfsuJK").find(final_byte) == std::string_view::npos) return "";
  if (final_byte == 'J' && parameters == "2") return std::string(kClearAndHome);
  return std::string(sequence);
}

void AppendGlyph(std::string& view, unsigned char byte, GlyphForm form) {
  if (form == GlyphForm::Cp437) {
    view += static_cast<char>(byte);
  } else {
    utf8::Append(view, cp437::kGlyphs[byte]);
  }
}

}  // namespace

FileKind TellFileKind(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == kEscape && EscapeSequenceLength(bytes, at) > 1) return FileKind::Ansi;
    if (bytes[at] == '@' && WcCodeLength(bytes, at) > 0) return FileKind::Wc;
  }
  return FileKind::Plain;
}

std::string ViewOfDisplayFile(std::string_view bytes, GlyphForm form) {
  const FileKind kind = TellFileKind(bytes);
  std::string view;
  view.reserve(bytes.size() * 2);
  for (size_t at = 0; at < bytes.size();) {
    const char byte = bytes[at];
    if (byte == '\r' || byte == '\n') {
      view += byte;
      ++at;
    } else if (byte == kEscape) {
      const size_t length = EscapeSequenceLength(bytes, at);
      view += ViewOfEscapeSequence(bytes.substr(at, length));
      at += length;
    } else if (const size_t length =
                   kind == FileKind::Wc && byte == '@' ? WcCodeLength(bytes, at) : 0;
               length > 0) {
      view += ViewOfWcCode(bytes.substr(at, length));
      at += length;
    } else {
      AppendGlyph(view, static_cast<unsigned char>(byte), form);
      ++at;
    }
  }
  view += platform::kColourReset;
  return view;
}

}  // namespace yulira::display
