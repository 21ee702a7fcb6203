// The console on a real terminal: the program run in tmux at 80x25 and the pane captured with
// its colours. What the program promises is checked, not what it happens to write: every cell it
// shows stands on a black background it set itself (a terminal's own background may be any
// colour), and the last colour set stays in force after each way out of the run.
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
    const auto& cells = screen[static_cast<size_t>(row - 1)];
    for (size_t column = 0; column < expected->text.size() && column < cells.size(); ++column) {
      const Cell& cell = cells[column];
      EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column + 1;
      EXPECT_TRUE(cell.background_set) << "row " << row << " column " << column + 1;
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
  options.date_time = kTreeDay;
  options.arguments = {(dir / "xmas.cfg").string()};
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  auto rows = BannerRows();
  rows.push_back({12, 14, "There are  17 days left till Christmas."});
  rows.push_back({13, 15, "Finished...."});
  ExpectRows(screen, rows);
}

// Standard error is the terminal too: the reason is not added there, the screen is the banner
// and the report alone.
TEST(TerminalScreen, ErrorReportStandsOnRow11InLightRed) {
  TempDir dir;
  WriteFileBytes(dir / "nodir.cfg",
                 "Test Board\r\nWC\r\n" + (dir / "nodir" / "xmas.bbs").string() + "\r\n\r\n");
  const struct {
    const char* date_time;
    std::vector<std::string> arguments;
    const char* report;
  } cases[] = {
      {"2079-01-01 00:00:05", {}, "Error : 5"},
      {kTreeDay, {(dir / "nodir.cfg").string()}, "Error : 76"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.date_time = c.date_time;
    options.arguments = c.arguments;
    const Screen screen = RunInTmux(YuliraCommandLine(options));
    auto rows = BannerRows();
    rows.push_back({11, 12, c.report});
    ExpectRows(screen, rows);
  }
}

// What the terminal shows next, after the run: text written by the shell in whatever colours the
// run left in force.
struct WayOut {
  const char* name;
  const char* date_time;
  std::vector<std::string> arguments;
  int last_colour;
};

TEST(TerminalScreen, EveryWayOutLeavesItsLastColourInForceOnBlack) {
  TempDir dir;
  WriteFileBytes(dir / "xmas.cfg",
                 "Test Board\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
  WriteFileBytes(dir / "nodir.cfg",
                 "Test Board\r\nWC\r\n" + (dir / "nodir" / "xmas.bbs").string() + "\r\n\r\n");
  const WayOut ways[] = {
      {"finished", kTreeDay, {(dir / "xmas.cfg").string()}, 15},
      {"usage screen", kTreeDay, {}, 3},
      {"--help", kTreeDay, {"--help"}, 3},
      {"clock out of range", "2079-01-01 00:00:05", {(dir / "xmas.cfg").string()}, 3},
      {"no configuration", kTreeDay, {(dir / "missing.cfg").string()}, 3},
      {"no display directory", kTreeDay, {(dir / "nodir.cfg").string()}, 3},
  };
  for (const WayOut& way : ways) {
    RunOptions options;
    options.date_time = way.date_time;
    options.arguments = way.arguments;
    const Screen screen = RunInTmux(YuliraCommandLine(options) + "; printf AFTER");
    int found = 0;
    for (const auto& row : screen) {
      for (size_t column = 0; column + 5 <= row.size(); ++column) {
        std::string word;
        for (size_t at = column; at < column + 5; ++at) word += row[at].glyph;
        if (word != "AFTER") continue;
        ++found;
        for (size_t at = column; at < column + 5; ++at) {
          EXPECT_EQ(row[at].foreground, way.last_colour) << way.name;
          EXPECT_EQ(row[at].background, 0) << way.name;
          EXPECT_TRUE(row[at].background_set) << way.name;
        }
      }
    }
    EXPECT_EQ(found, 1) << way.name;
  }
}

}  // namespace
}  // namespace yulira::testing
