// The console on a real terminal: the program run in tmux at 80x25 and the pane captured with
// its colours.
#include "screen.h"

#include <gtest/gtest.h>

#include <string>

#include "expected_console.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

void ExpectRows(const Screen& screen, const std::vector<BannerRow>& rows) {
  for (int row = 1; row <= 25; ++row) {
    const BannerRow* expected = nullptr;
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

TEST(TerminalScreen, NormalRunShowsTheColouredBannerAndTheSummary) {
  TempDir dir;
  WriteFileBytes(dir / "xmas.cfg",
                 "Test Board\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
  RunOptions options;
  options.date_time = "2026-12-08 12:00:00";
  options.arguments = {(dir / "xmas.cfg").string()};
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  auto rows = BannerRows();
  rows.push_back({12, 14, "There are  17 days left till Christmas."});
  rows.push_back({13, 15, "Finished...."});
  ExpectRows(screen, rows);
}

TEST(TerminalScreen, ErrorReportStandsOnRow11InLightRed) {
  RunOptions options;
  options.date_time = "2079-01-01 00:00:05";
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  auto rows = BannerRows();
  rows.push_back({11, 12, "Error : 5"});
  ExpectRows(screen, rows);
}

}  // namespace
}  // namespace yulira::testing
