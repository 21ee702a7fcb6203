/*
 * Turns screen output into bytes while ConsoleState tracks the cursor. Text and line ends are laid
 * out from the tracked column, which moves on with them, and the result goes to WriteOutput. The
 * screen operations change the same state even when nothing reaches a terminal, so calls must come
 * in display order.
 */
#include "console/console.h"

#include <algorithm>

#include "console/number_text.h"
#include "platform/terminal.h"

namespace yulira::console {
Console::Console(LineEnds line_ends) : output_is_terminal(platform::OutputIsTerminal()) {
  state.device_wraps_at_full_row = output_is_terminal && platform::TerminalWrapsAtFullRow();
  if (line_ends == LineEnds::Host && !output_is_terminal) {
    state.line_end = platform::TextLineEnd();
    state.wraps_at_last_column = false;
  }
}

std::string LayOutLineEnd(ConsoleState& console) {
  // Column 81 means a full row was written; if the device has wrapped by itself, a second line end
  // would leave an empty row.
  const bool device_already_wrapped = console.column > kColumns && console.device_wraps_at_full_row;
  console.column = 1;
  if (console.row < kTextAreaRows) ++console.row;  // on the last row the text area scrolls
  return device_already_wrapped ? "" : std::string(console.line_end);
}

std::string LayOutText(ConsoleState& console, std::string_view text) {
  std::string bytes;
  if (!console.wraps_at_last_column) {
    console.column = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(console.column) + text.size(), kColumns + 1));
    return std::string(text);
  }
  // At column 75 six columns are left: a text of 6 bytes stays, one of 7 starts on the next row.
  // At column 1 a long text stays and is broken in the loop.
  const auto columns_left = static_cast<size_t>(kColumns + 1 - console.column);
  if (console.column != 1 && text.size() > columns_left) bytes += LayOutLineEnd(console);
  for (const char character : text) {
    // The break waits for another character, so a text that just fills column 80 is not followed
    // by two line ends.
    if (console.column > kColumns) bytes += LayOutLineEnd(console);
    bytes += character;
    ++console.column;
  }
  return bytes;
}

void ClearScreen(Console& screen) {
  if (screen.output_is_terminal) platform::TerminalClear(screen.state.colour);
  screen.state.row = 1;
  screen.state.column = 1;
}

void MoveCursor(Console& screen, int row, int column) {
  if (screen.output_is_terminal) platform::TerminalMoveCursor(row, column);
  screen.state.row = row;
  screen.state.column = column;
}

void SetColour(Console& screen, int colour) {
  if (screen.output_is_terminal) platform::TerminalSetColour(colour);
  screen.state.colour = colour;
}

void PrintText(Console& screen, std::string_view text) {
  platform::WriteOutput(LayOutText(screen.state, text));
}

void PrintLine(Console& screen, std::string_view text) {
  PrintText(screen, text);
  platform::WriteOutput(LayOutLineEnd(screen.state));
}

void PrintNumber(Console& screen, std::int16_t value) { PrintText(screen, NumberText(value)); }

void PrintFormattedLine(Console& screen, std::string_view line_template, double value) {
  PrintLine(screen, FormatLine(line_template, value));
}

}  // namespace yulira::console
