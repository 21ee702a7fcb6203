// The ANSI files shown by a real terminal emulator: tmux at 80x25 fed the file (as UTF-8), the
// pane captured with its colours. Each visible character of the plain twin must stand in the
// same cell, every colour the design's description states must show, and the picture reader
// that the template tests rely on must read every cell as the terminal shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture.h"
#include "run_program.h"
#include "screen.h"
#include "stated_colours.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

class AnsiInTerminal : public ::testing::Test {
 protected:
  // Writes the day's ANSI file and plain twin, then shows the ANSI file in tmux.
  Screen Show(const std::string& date_time) {
    WriteFileBytes(dir / "xmas.cfg", "Test Board BBS\r\n\r\nxmas.ans\r\nxmas.asc\r\n");
    RunOptions options;
    options.date_time = date_time;
    options.arguments = {"xmas.cfg"};
    options.working_directory = dir.Path().string();
    EXPECT_EQ(RunYulira(options).exit_status, 0);
    ansi = SplitRows(ReadFileBytes(dir / "xmas.ans"));
    plain = SplitRows(ReadFileBytes(dir / "xmas.asc"));
    // tmux, like xterm, leaves the cursor where it is on an erase; DOS consoles and board
    // terminals home it, so home it for them.
    std::string shown = "\x1b[H" + Cp437ToUtf8(ReadFileBytes(dir / "xmas.ans"));
    const size_t erase = shown.find("\x1b[2J");
    if (erase != std::string::npos) shown.insert(erase + 4, "\x1b[H");
    WriteFileBytes(dir / "shown.utf8", shown);
    return RunInTmux("cat " + ShellQuote((dir / "shown.utf8").string()));
  }

  // Each character of the plain row that is not a blank stands in the screen row, same column.
  void ExpectPlainRowOnScreen(const Screen& screen, int plain_row, int screen_row, int column_shift,
                              int skip_from = 0, int skip_to = -1) {
    const std::string& text = plain.at(static_cast<size_t>(plain_row - 1));
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      if (text[static_cast<size_t>(column - 1)] == ' ' ||
          (column >= skip_from && column <= skip_to))
        continue;
      const Cell& cell = screen.at(static_cast<size_t>(screen_row - 1))
                             .at(static_cast<size_t>(column - 1 + column_shift));
      EXPECT_EQ(cell.glyph, Cp437ToUtf8(text.substr(static_cast<size_t>(column - 1), 1)))
          << "plain row " << plain_row << " column " << column;
    }
  }

  // Every cell the design's description gives a colour shows it on the terminal.
  void ExpectStatedColours(const Screen& screen, const StatedColours& stated) {
    const auto differences = StatedColourDifferences(stated, [&](int row, int column) {
      const Cell& cell =
          screen.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
      ShownCell shown;
      shown.glyph = cell.glyph;
      shown.foreground = cell.foreground;
      shown.background = cell.background;
      shown.blink = cell.blink;
      return shown;
    });
    EXPECT_EQ(differences, std::vector<std::string>{});
  }

  // Every cell the file draws shows the colours and the blink that the picture reader computes.
  void ExpectColoursAsRead(const Screen& screen) {
    const Picture picture = ReadAnsiRows(ansi);
    for (size_t row = 0; row < 25 && row < picture.size(); ++row) {
      for (size_t column = 0; column < picture[row].size() && column < 80; ++column) {
        const PictureCell& expected = picture[row][column];
        if (!expected.written) continue;
        const Cell& shown = screen[row][column];
        if (expected.glyph != ' ') {
          EXPECT_EQ(shown.foreground, expected.foreground)
              << "row " << row + 1 << " column " << column + 1;
          EXPECT_EQ(shown.blink, expected.blink) << "row " << row + 1 << " column " << column + 1;
        }
        EXPECT_EQ(shown.background, expected.background)
            << "row " << row + 1 << " column " << column + 1;
      }
    }
  }

  TempDir dir;
  std::vector<std::string> ansi;
  std::vector<std::string> plain;
};

TEST_F(AnsiInTerminal, TreeStandsWhereThePlainTwinHasItWithBlinkingOrnaments) {
  const Screen screen = Show(kTreeDay);
  for (int plain_row = 2; plain_row <= 17; ++plain_row)
    ExpectPlainRowOnScreen(screen, plain_row, plain_row + 1, 0);
  ExpectPlainRowOnScreen(screen, 19, 19, 1);  // the ANSI count row begins one column further right
  ExpectStatedColours(screen, AnsiTreeColours("Test Board BBS", "17"));
  ExpectColoursAsRead(screen);
  int ornaments = 0;
  for (const auto& row : screen) {
    for (const Cell& cell : row) {
      if (cell.glyph != "☼") continue;
      ++ornaments;
      EXPECT_TRUE(cell.blink);
      EXPECT_EQ(cell.background, 2);
      EXPECT_NE(cell.foreground, 10);
    }
  }
  int plain_ornaments = 0;
  for (const std::string& row : plain)
    plain_ornaments += static_cast<int>(std::count(row.begin(), row.end(), '\x0F'));
  EXPECT_EQ(ornaments, plain_ornaments);
  EXPECT_EQ(ornaments, 41);
  EXPECT_EQ(RowText(screen, 19), std::string(22, ' ') + "There are 17 days left till Christmas.");
  for (int column = 33; column <= 34; ++column) {
    EXPECT_TRUE(screen[18][static_cast<size_t>(column - 1)].blink);
    EXPECT_EQ(screen[18][static_cast<size_t>(column - 1)].foreground, 9);
  }
  EXPECT_EQ(screen[3][39].glyph, "¥");
}

TEST_F(AnsiInTerminal, GreetingStandsWhereThePlainTwinHasIt) {
  const Screen screen = Show("2026-12-21 12:00:00");
  for (int row = 1; row <= 21; ++row) {
    if (row == 17) {
      ExpectPlainRowOnScreen(screen, row, row, 0, 46,
                             68);  // the panel's text is the plain file's own
    } else {
      ExpectPlainRowOnScreen(screen, row, row, 0);
    }
  }
  ExpectStatedColours(screen, AnsiGreetingColours("Test Board BBS", "4"));
  ExpectColoursAsRead(screen);
  EXPECT_EQ(RowText(screen, 3, 38), "There are only 4 days till Christmas.");
  EXPECT_TRUE(screen[2][52].blink);
  EXPECT_EQ(screen[2][52].foreground, 15);
  EXPECT_EQ(RowText(screen, 12, 52), "Test Board BBS");
}

}  // namespace
}  // namespace yulira::testing
