/*
 * Shows what a terminal would display for a command, as a grid of cells. RunInTmux runs the
 * command in a tmux session and hands the captured pane to ParseCapture, which walks the text with
 * one set of attributes, changed by ApplySgr and stamped on each glyph. RowText and ScreenText
 * turn the grid back into plain text, and CellDifferences compares it with an expected one, cell
 * by cell.
 */
#include "screen.h"

#include <cstdlib>
#include <stdexcept>

#include "pc_colour.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

// `bold` and `bright` are kept apart because SGR 22 ends bold but leaves a colour from 90 to 97
// light. `background_set` tells black asked for with 40 from the terminal's own background after
// 49, which have the same index.
struct Attributes {
  int foreground_index = 7;
  int background_index = 0;
  bool background_set = false;
  bool bold = false;
  bool bright = false;
  bool blink = false;
};

// Applies the parameters from left to right, so "0;1;31" first resets, then gives bold red. An
// empty field counts as 0, as does an empty list.
void ApplySgr(Attributes& attributes, std::string_view parameters) {
  if (parameters.empty()) parameters = "0";
  size_t start = 0;
  while (start <= parameters.size()) {
    // Turns "no more semicolons" into the end of the text. Without the cap, npos + 1 would be 0
    // and the loop would start over for ever.
    const size_t end = std::min(parameters.find(';', start), parameters.size());
    const int value =
        end > start ? std::atoi(std::string(parameters.substr(start, end - start)).c_str()) : 0;
    if (value == 0) {
      attributes = Attributes{};
    } else if (value == 1) {
      attributes.bold = true;
    } else if (value == 22) {
      attributes.bold = false;
    } else if (value == 5) {
      attributes.blink = true;
    } else if (value == 25) {
      attributes.blink = false;
    } else if (value >= 30 && value <= 37) {
      attributes.foreground_index = value - 30;
      attributes.bright = false;
    } else if (value == 39) {
      attributes.foreground_index = 7;
      attributes.bright = false;
    } else if (value >= 90 && value <= 97) {
      attributes.foreground_index = value - 90;
      attributes.bright = true;
    } else if (value >= 40 && value <= 47) {
      attributes.background_index = value - 40;
      attributes.background_set = true;
    } else if (value == 49) {
      attributes.background_index = 0;
      attributes.background_set = false;
    }
    start = end + 1;
  }
}

// Reads the length of a UTF-8 sequence from its first byte: 0xE2, which begins the block
// characters, gives 3. Any byte below 0xC0 gives 1, so the parser still moves on.
size_t GlyphLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

Screen ParseCapture(std::string_view capture, int width) {
  Screen screen;
  Attributes attributes;
  std::vector<Cell> row;
  // Brings each row to exactly `width` cells, filling a short one with default cells and cutting a
  // long one. The attributes are left alone, so colours stay in force on the next line.
  auto finish_row = [&] {
    row.resize(static_cast<size_t>(width));
    screen.push_back(row);
    row.clear();
  };
  for (size_t index = 0; index < capture.size();) {
    const char byte = capture[index];
    if (byte == '\n') {
      finish_row();
      ++index;
    } else if (byte == '\x1b' && index + 1 < capture.size() && capture[index + 1] == '[') {
      size_t end = index + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      // Just the colour sequences matter here; one with another final byte is skipped without a
      // cell.
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(attributes, capture.substr(index + 2, end - index - 2));
      }
      index = end + 1;
    } else {
      const size_t length = GlyphLength(static_cast<unsigned char>(byte));
      Cell cell;
      cell.glyph = std::string(capture.substr(index, length));
      // Bold and bright together add 8 once: bold with SGR 91 gives 4 + 8 = 12, still within the
      // sixteen colours.
      cell.foreground = PcColourOfSgrIndex(attributes.foreground_index) +
                        (attributes.bold || attributes.bright ? 8 : 0);
      cell.background = PcColourOfSgrIndex(attributes.background_index);
      cell.background_set = attributes.background_set;
      cell.blink = attributes.blink;
      row.push_back(cell);
      index += length;
    }
  }
  // Closes a last line that has no newline; after a final newline the row is empty and none is
  // added.
  if (!row.empty()) finish_row();
  return screen;
}

Screen RunInTmux(const std::string& shell_command, int width, int height) {
  // A server of its own on a socket in the call's own directory: a server that an earlier call
  // killed may still be going away, and a new session must never meet it. The socket goes with
  // the directory.
  TempDir work;
  const std::string tmux = "tmux -f /dev/null -S " + ShellQuote((work / "tmux.socket").string());
  const auto capture = work / "capture";
  const auto errors = work / "errors";
  // Each step's messages go to a file, so that a failure names its step and what tmux said.
  auto step = [&](const std::string& command) {
    return std::system((command + " 2>" + ShellQuote(errors.string())).c_str()) == 0;
  };
  // The semicolons send the signal whatever the command's exit status. The sleep then keeps the
  // pane alive, since the session would end with its shell and leave nothing to capture.
  const std::string inside = shell_command + "; " + tmux + " wait-for -S finished; sleep 60";
  const std::string start = tmux + " new-session -d -x " + std::to_string(width) + " -y " +
                            std::to_string(height) + " -s run " + ShellQuote(inside);
  // A command that does not finish within 30 seconds makes timeout exit with an error, so the step
  // fails instead of hanging the test.
  const std::string wait = "timeout 30 " + tmux + " wait-for finished";
  // -e keeps the colour sequences that ParseCapture reads, and -N keeps the blanks at the ends of
  // lines, which may have a coloured background.
  const std::string grab = tmux + " capture-pane -p -e -N -t run > " + ShellQuote(capture.string());
  std::string failed;
  for (const std::string& command : {start, wait, grab}) {
    if (!step(command)) {
      // Read before anything else runs through `step`, which overwrites the file each time.
      failed = command + ": " + ReadFileBytes(errors);
      break;
    }
  }
  // The server may be gone already; what it leaves is of no interest then.
  [[maybe_unused]] const int stopped = std::system((tmux + " kill-server 2>/dev/null").c_str());
  // Thrown only after the server has been told to stop, so a failed run does not leave it behind.
  if (!failed.empty()) throw std::runtime_error("tmux run failed: " + failed);
  Screen screen = ParseCapture(ReadFileBytes(capture), width);
  // The result has exactly `height` rows even when the capture holds fewer, so tests can index any
  // row of the screen.
  screen.resize(static_cast<size_t>(height), std::vector<Cell>(static_cast<size_t>(width)));
  return screen;
}

// Row and column count from 1. A row outside the screen throws through `at`, while a first column
// past the end gives an empty string. Blanks at the end are cut but those at the start stay, so "
// AB  " gives "  AB".
std::string RowText(const Screen& screen, int row, int first_column) {
  std::string text;
  const auto& cells = screen.at(static_cast<size_t>(row - 1));
  for (size_t column = static_cast<size_t>(first_column); column <= cells.size(); ++column) {
    text += cells[column - 1].glyph;
  }
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  // Blank rows still add their newline, which keeps line n of the text equal to row n of the
  // screen.
  for (int row = 1; row <= static_cast<int>(screen.size()); ++row)
    text += RowText(screen, row) + "\n";
  return text;
}

namespace {

// Written as glyph, foreground/background: a blinking white A on blue reads 'A' 15/1 blinking. The
// note "(terminal's)" marks a background that no sequence set, which would otherwise look the same
// as black.
std::string CellText(const Cell& cell) {
  return "'" + cell.glyph + "' " + std::to_string(cell.foreground) + "/" +
         std::to_string(cell.background) + (cell.background_set ? "" : " (terminal's)") +
         (cell.blink ? " blinking" : "");
}

}  // namespace

// Walks the expected screen, so shown cells outside its bounds are not reported. An expected cell
// that the shown screen lacks is compared with a default Cell, and differs only if something else
// was wanted there.
std::vector<std::string> CellDifferences(const Screen& shown, const Screen& expected) {
  std::vector<std::string> differences;
  for (size_t row = 0; row < expected.size(); ++row) {
    for (size_t column = 0; column < expected[row].size(); ++column) {
      const Cell& want = expected[row][column];
      const Cell got =
          row < shown.size() && column < shown[row].size() ? shown[row][column] : Cell{};
      if (got.glyph == want.glyph && got.foreground == want.foreground &&
          got.background == want.background && got.background_set == want.background_set &&
          got.blink == want.blink) {
        continue;
      }
      differences.push_back("row " + std::to_string(row + 1) + " column " +
                            std::to_string(column + 1) + ": shown " + CellText(got) +
                            ", expected " + CellText(want));
    }
  }
  return differences;
}

}  // namespace yulira::testing
