#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yulira::testing {

// One character cell as a terminal shows it: the glyph (UTF-8) and PC colour numbers 0-15.
struct Cell {
  std::string glyph = " ";
  int foreground = 7;
  int background = 0;
  // Whether a colour was set for the background (SGR 40 to 47); without one the cell shows the
  // terminal's own background, whatever colour that is.
  bool background_set = false;
  bool blink = false;
};

using Screen = std::vector<std::vector<Cell>>;  // Screen[row - 1][column - 1]

// Interprets the output of `tmux capture-pane -p -e` (rows of text with SGR sequences).
Screen ParseCapture(std::string_view capture, int width);

// Runs a shell command in a detached tmux session of the given size and captures the pane with
// its colours once the command has finished.
Screen RunInTmux(const std::string& shell_command, int width = 80, int height = 25);

// The glyphs of a row from a column on (1-based), with blanks at its end removed.
std::string RowText(const Screen& screen, int row, int first_column = 1);

// Every row's text, one line each.
std::string ScreenText(const Screen& screen);

// Each cell of `expected` that `shown` shows otherwise (glyph, colours, whether the background
// was set, blink), as "row R column C: shown ..., expected ...".
std::vector<std::string> CellDifferences(const Screen& shown, const Screen& expected);

}  // namespace yulira::testing
