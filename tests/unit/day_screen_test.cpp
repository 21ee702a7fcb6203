/*
 * PlanDayScreen turns a configuration record and a day count into a DayScreen: the format, the
 * design, the count's text and the files to write. Described flattens that plan into one line, so
 * that each table row can compare the whole of it at once.
 */
#include "display/day_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::display {
namespace {

// The screen in words: format, design, count, then each file as kind, value and path.
std::string Described(const DayScreen& screen) {
  std::string text = screen.format == DisplayFormat::Wc ? "WC" : "ANSI";
  text += screen.design == Design::Tree ? " tree " : " greeting ";
  text += screen.count_text;
  for (const ScreenFile& file : screen.files) {
    // The kind's numeric value is the index here, so these words must stand in the order of the
    // FileKind enumerators.
    const char* kinds[] = {"wc", "ansi", "plain"};
    text += std::string(" | ") + kinds[static_cast<int>(file.kind)] + " value " +
            (file.concern == Concern::ColourFile  ? "3 "
             : file.concern == Concern::PlainFile ? "4 "
                                                  : "? ") +
            file.path;
  }
  return text;
}

// WC plans one file and ANSI two, the colour file before the plain one. Odd 17 gives the tree,
// while 4, 0 and 364 are even and give the greeting.
TEST(DayScreen, TheFormatByTheFlagTheDesignByTheCountTheFilesInTheirOrder) {
  const struct {
    const char* flag;
    double day_count;
    std::string screen;
  } cases[] = {
      {"WC", 17, "WC tree 17 | wc value 3 xmas.bbs"},
      {"wC", 4, "WC greeting 4 | wc value 3 xmas.bbs"},
      {"ANSI", 17, "ANSI tree 17 | ansi value 3 xmas.bbs | plain value 4 xmas.asc"},
      {"WC ", 0, "ANSI greeting 0 | ansi value 3 xmas.bbs | plain value 4 xmas.asc"},
      {"", 364, "ANSI greeting 364 | ansi value 3 xmas.bbs | plain value 4 xmas.asc"},
  };
  for (const auto& c : cases) {
    const config::ConfigRecord record = {"Board", c.flag, "xmas.bbs", "xmas.asc"};
    EXPECT_EQ(Described(PlanDayScreen(record, c.day_count)), c.screen) << '"' << c.flag << '"';
  }
}

}  // namespace
}  // namespace yulira::display
