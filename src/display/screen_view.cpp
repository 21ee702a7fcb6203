#include "display/screen_view.h"

#include <algorithm>
#include <string>

#include "base/ascii.h"
#include "base/cp437_glyphs.h"
#include "base/utf8.h"
#include "display/caller_controls.h"
#include "platform/escape_sequences.h"

namespace yulira::display {
namespace {

constexpr char kEscape = '\x1b';
using platform::kClearAndHome;
constexpr int kLastColumn = 80;

// Boards read capital hex digits only: "@0c@" is text.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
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

// The number a control sequence carries at a place (counted from 0), or `absent` when it has none.
int ParameterOf(std::string_view sequence, size_t place, int absent) {
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  for (; place > 0; --place) {
    const size_t separator = parameters.find(';');
    if (separator == std::string_view::npos) return absent;
    parameters.remove_prefix(separator + 1);
  }
  int value = 0;
  bool any = false;
  for (const char digit : parameters.substr(0, parameters.find(';'))) {
    value = std::min(value * 10 + (digit - '0'), 1000);
    any = true;
  }
  return any ? value : absent;
}

// Where the cursor stands after a sequence that ViewOfEscapeSequence passed on, as far as the
// column goes: a board's terminal stops a move at the screen's edges.
int ColumnAfter(std::string_view sequence, int column, int& saved_column) {
  switch (sequence.back()) {
    case 'C':
      return std::min(column + std::max(ParameterOf(sequence, 0, 1), 1), kLastColumn);
    case 'D':
      return std::max(column - std::max(ParameterOf(sequence, 0, 1), 1), 1);
    case 'H':
    case 'f':
      return std::clamp(ParameterOf(sequence, 1, 1), 1, kLastColumn);
    case 'J':
      return ParameterOf(sequence, 0, 0) == 2 ? 1 : column;
    case 's':
      saved_column = column;
      return column;
    case 'u':
      return saved_column;
  }
  return column;
}

void AppendGlyph(std::string& view, unsigned char byte, GlyphForm form) {
  if (form == GlyphForm::Cp437) {
    view += static_cast<char>(byte);
  } else {
    utf8::Append(view, cp437::kGlyphs[byte]);
  }
}

}  // namespace

FileKind TellFileKind(std::string_view file_name, std::string_view bytes) {
  if (!bytes.empty() && bytes.front() == '@' && WcCodeLength(bytes, 0) > 0) return FileKind::Wc;
  if (!bytes.empty() && bytes.front() == kEscape && EscapeSequenceLength(bytes, 0) > 1) {
    return FileKind::Ansi;
  }
  const size_t dot = file_name.find_last_of("./\\");
  if (dot != std::string_view::npos && file_name[dot] == '.') {
    const std::string extension = base::AsciiUpper(file_name.substr(dot + 1));
    if (extension == "BBS") return FileKind::Wc;
    if (extension == "ANS") return FileKind::Ansi;
  }
  return FileKind::Plain;
}

int LastColumnOfRow(std::string_view row, FileKind kind) {
  int column = 1;
  int saved_column = 1;
  int last = 0;
  for (size_t at = 0; at < row.size();) {
    if (row[at] == kEscape) {
      const size_t length = EscapeSequenceLength(row, at);
      const std::string_view sequence = row.substr(at, length);
      if (!ViewOfEscapeSequence(sequence).empty()) {
        column = ColumnAfter(sequence, column, saved_column);
      }
      at += length;
    } else if (const size_t length =
                   kind == FileKind::Wc && row[at] == '@' ? WcCodeLength(row, at) : 0;
               length > 0) {
      at += length;
    } else if (const CallerControl* control = CallerControlOf(row[at])) {
      column = ColumnAfterControl(control->act, column);
      ++at;
    } else {
      last = std::max(last, column++);
      ++at;
    }
  }
  return last;
}

std::string ViewOfDisplayFile(std::string_view bytes, FileKind kind, ViewTerminal terminal) {
  std::string view;
  view.reserve(bytes.size() * 2);
  int column = 1;
  int saved_column = 1;
  for (size_t at = 0; at < bytes.size();) {
    const char byte = bytes[at];
    const CallerControl* control = CallerControlOf(byte);
    if (control != nullptr && control->act == ControlAct::Sequence) {
      const size_t length = EscapeSequenceLength(bytes, at);
      const std::string_view sequence = bytes.substr(at, length);
      const std::string passed = ViewOfEscapeSequence(sequence);
      if (!passed.empty()) column = ColumnAfter(sequence, column, saved_column);
      view += passed;
      at += length;
    } else if (control != nullptr) {
      // A TAB or BS goes out as a cursor move (the sysop's terminal may keep other tab stops),
      // a BEL as nothing.
      const int next = ColumnAfterControl(control->act, column);
      if (control->act == ControlAct::NextRow || control->act == ControlAct::RowStart) {
        view += byte;
      } else if (control->act == ControlAct::Clear) {
        view += kClearAndHome;
      } else if (next > column) {
        view += platform::CursorForward(next - column);
      } else if (next < column) {
        view += platform::CursorBack(column - next);
      }
      column = next;
      ++at;
    } else if (const size_t length =
                   kind == FileKind::Wc && byte == '@' ? WcCodeLength(bytes, at) : 0;
               length > 0) {
      const std::string_view code = bytes.substr(at, length);
      if (code == "@CLS@") column = 1;
      view += ViewOfWcCode(code);
      at += length;
    } else {
      AppendGlyph(view, static_cast<unsigned char>(byte), terminal.form);
      ++at;
      // A board's terminal moves to the next row as soon as a glyph fills the last column, so
      // the row's own line end then leaves an empty row; a VT-style terminal waits for the next
      // glyph, and is told to move on here.
      if (column < kLastColumn) {
        ++column;
      } else {
        if (!terminal.wraps_at_full_row) view += "\r\n";
        column = 1;
      }
    }
  }
  view += platform::kColourReset;
  return view;
}

}  // namespace yulira::display
