#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_colours.h"

// The run's console: an 80x25 screen with a cursor and sixteen foreground colours on black.
// The cursor model is kept here, so texts wrap at column 80 whatever the real terminal's width.
// When standard output is not a terminal the texts still go out, with the board's CR LF line
// ends (or the host's, for the answers to the sysop's questions: see LineEnds), and the screen
// operations write nothing.
namespace yulira::console {

inline constexpr int kColumns = 80;
inline constexpr int kTextAreaRows = 24;

struct ConsoleState {
  int row = 1;
  int column = 1;  // kColumns + 1 once column 80 has been written
  int colour = colour::kLightGrey;
  // The device has already moved to the next row after a full row, so a line end there must
  // not move it again.
  bool device_wraps_at_full_row = false;
  std::string_view line_end = "\r\n";  // as the board's DOS tools write it
  // Texts wrap at column 80, as on the board's screen; not in text for tools (see below).
  bool wraps_at_last_column = true;
};

// Pure cursor model: the bytes that put the text on the screen from the state's cursor (CR LF
// where a line must end first), with the state moved on.
std::string LayOutText(ConsoleState& state, std::string_view text);
std::string LayOutLineEnd(ConsoleState& state);

// How a redirected console ends its lines. On a screen a line always ends at column 1 of the
// next row, and texts wrap at column 80.
enum class LineEnds {
  Board,  // CR LF, as the board's DOS tools write them, and texts wrap at column 80
  Host,   // as the host's text files end them (LF on POSIX), never wrapped: what users,
          // help2man and scripts expect of the answers to --help, --version and --check
};

// The run's console, made once by RunSequence and passed to everything that shows a screen.
struct Console {
  explicit Console(LineEnds line_ends);
  bool output_is_terminal;  // otherwise a file or pipe: the screen operations write nothing
  ConsoleState state;
};

void ClearScreen(Console& screen);
void MoveCursor(Console& screen, int row, int column);
void SetColour(Console& screen, int colour);
void PrintText(Console& screen, std::string_view text);
void PrintLine(Console& screen, std::string_view text);
void PrintNumber(Console& screen, std::int16_t value);
void PrintFormattedLine(Console& screen, std::string_view line_template, double value);

}  // namespace yulira::console
