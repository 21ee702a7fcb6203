#pragma once

#include <string_view>

// The bytes below 0x20 that a caller's terminal acts on where a display file holds them, as a
// board's terminal does: every other one it draws as the PC's glyph (the tree's ornament 0x0F
// among them). One table for --show, which acts on them so, and for --check, which warns of them
// in a board's name.
namespace yulira::display {

enum class ControlAct {
  Ring,      // the bell; nothing is drawn and the cursor stays
  Back,      // one column back, none from column 1; what is drawn there stays
  Tab,       // on to the next tab stop (columns 9, 17, ... 73), or to column 80 after 73
  NextRow,   // down a row, in the same column
  Clear,     // the screen cleared, the cursor home
  RowStart,  // back to column 1
  Sequence,  // an escape sequence begins
};

struct CallerControl {
  char byte;
  ControlAct act;
  std::string_view name;  // as a check names the byte
  std::string_view does;  // what the terminal does instead of drawing it, in a check's words
};

inline constexpr CallerControl kCallerControls[] = {
    {'\a', ControlAct::Ring, "BEL", "rings the bell"},
    {'\b', ControlAct::Back, "BS", "moves back one column"},
    {'\t', ControlAct::Tab, "TAB", "moves on to the next tab stop, one of every 8 columns"},
    {'\n', ControlAct::NextRow, "LF", "moves down a row"},
    {'\f', ControlAct::Clear, "FF", "clears the screen"},
    {'\r', ControlAct::RowStart, "CR", "moves back to the start of the row"},
    {'\x1b', ControlAct::Sequence, "ESC", "takes the bytes after it as an escape sequence"},
};

// The byte's entry, or null for a byte the terminal draws.
constexpr const CallerControl* CallerControlOf(char byte) {
  for (const CallerControl& control : kCallerControls) {
    if (control.byte == byte) return &control;
  }
  return nullptr;
}

// The column after a control that moves along the row (Back, Tab, Clear, RowStart), from
// `column`; the same column for the others.
constexpr int ColumnAfterControl(ControlAct act, int column) {
  switch (act) {
    case ControlAct::Back:
      return column > 1 ? column - 1 : 1;
    case ControlAct::Tab:
      if (column >= 80) return column;
      return column >= 73 ? 80 : (column - 1) / 8 * 8 + 9;
    case ControlAct::Clear:
    case ControlAct::RowStart:
      return 1;
    default:
      return column;
  }
}

}  // namespace yulira::display
