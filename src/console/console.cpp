#include "console/console.h"

#include <algorithm>

#include "console/number_text.h"
#include "platform/terminal.h"

namespace yulira::console {
namespace {

bool OnScreen() {
  static const bool on_screen = platform::OutputIsTerminal();
  return on_screen;
}

ConsoleState state{1, 1, 7, OnScreen() && platform::TerminalWrapsAtFullRow()};

}  // namespace

std::string LayOutLineEnd(ConsoleState& console) {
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
  const auto columns_left = static_cast<size_t>(kColumns + 1 - console.column);
  if (console.column != 1 && text.size() > columns_left) bytes += LayOutLineEnd(console);
  for (const char character : text) {
    if (console.column > kColumns) bytes += LayOutLineEnd(console);
    bytes += character;
    ++console.column;
  }
  return bytes;
}

void EndLinesAsTheHostDoes() {
  if (OnScreen()) return;
  state.line_end = platform::TextLineEnd();
  state.wraps_at_last_column = false;
}

void ClearScreen() {
  if (OnScreen()) platform::TerminalClear(state.colour);
  state.row = 1;
  state.column = 1;
}

void MoveCursor(int row, int column) {
  if (OnScreen()) platform::TerminalMoveCursor(row, column);
  state.row = row;
  state.column = column;
}

void SetColour(int colour) {
  if (OnScreen()) platform::TerminalSetColour(colour);
  state.colour = colour;
}

void PrintText(std::string_view text) { platform::WriteOutput(LayOutText(state, text)); }

void PrintLine(std::string_view text) {
  PrintText(text);
  platform::WriteOutput(LayOutLineEnd(state));
}

void PrintNumber(std::int16_t value) { PrintText(NumberText(value)); }

void PrintFormattedLine(std::string_view line_template, double value) {
  PrintLine(FormatLine(line_template, value));
}

}  // namespace yulira::console
