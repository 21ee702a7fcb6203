// The console on a real terminal: the program run in tmux at 80x25 and the pane captured with
// its colours.
#include "screen.h"

#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

struct ExpectedRow {
  int row;
  int colour;
  std::string text;
};

void ExpectRows(const Screen& screen, const std::vector<ExpectedRow>& rows) {
  for (int row = 1; row <= 25; ++row) {
    const ExpectedRow* expected = nullptr;
    for (const auto& candidate : rows) {
      if (candidate.row == row) expected = &candidate;
    }
    EXPECT_EQ(RowText(screen, row), expected ? expected->text : "") << "row " << row;
    if (!expected) continue;
    for (const auto& cell : screen[static_cast<size_t>(row - 1)]) {
      EXPECT_EQ(cell.background, 0) << "row " << row;
      if (cell.glyph != " ") {
        EXPECT_EQ(cell.foreground, expected->colour) << "row " << row;
      }
    }
  }
}

const std::vector<ExpectedRow> kBannerRows = {
    {5, 12, std::string(31, ' ') + "Yulira Xmas v1.0"},
    {6, 2, std::string(21, ' ') + "Copyright 1991 Brisel Board Software"},
    {7, 2, std::string(30, ' ') + "All Rights Reserved"},
    {8, 2, std::string(29, ' ') + "The Brisel Board BBS"},
    {9, 12, std::string(30, ' ') + "555-0142 * 555-0187"},
    {10, 12, std::string(26, ' ') + "Compiled : 8 December, 1991"},
};

TEST(TerminalScreen, NormalRunShowsTheColouredBannerAndTheSummary) {
  TempDir dir;
  WriteFileBytes(dir / "xmas.cfg",
                 "Test Board\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
  RunOptions options;
  options.date_time = "2026-12-08 12:00:00";
  options.arguments = {(dir / "xmas.cfg").string()};
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  auto rows = kBannerRows;
  rows.push_back({12, 14, "There are  17 days left till Christmas."});
  rows.push_back({13, 15, "Finished...."});
  ExpectRows(screen, rows);
}

TEST(TerminalScreen, ErrorReportStandsOnRow11InLightRed) {
  RunOptions options;
  options.date_time = "2079-01-01 00:00:05";
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  auto rows = kBannerRows;
  rows.push_back({11, 12, "Error : 5"});
  ExpectRows(screen, rows);
}

}  // namespace
}  // namespace yulira::testing
