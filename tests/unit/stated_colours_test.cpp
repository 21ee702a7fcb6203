// Both designs in both colour formats, read back as screen cells, show every colour their
// description states: the greeting texts, the verse, the count, the board's name, the star, the
// trunk, each ornament in its column, the shading and the panel; and the greeting rows quoted in
// the description carry their codes in the quoted order.
#include "stated_colours.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "display/ansi_templates.h"
#include "display/cp437_literal.h"
#include "display/wc_templates.h"
#include "picture.h"

namespace yulira::display {
namespace {

using testing::Picture;
using testing::ShownCell;
using testing::StatedColours;

ShownCell ShownIn(const Picture& picture, int row, int column) {
  ShownCell shown;
  shown.drawn = row <= static_cast<int>(picture.size()) &&
                column <= static_cast<int>(picture[static_cast<size_t>(row - 1)].size()) &&
                testing::At(picture, row, column).written;
  if (!shown.drawn) return shown;
  const testing::PictureCell& cell = testing::At(picture, row, column);
  shown.glyph = testing::Cp437ToUtf8(std::string(1, cell.glyph));
  shown.foreground = cell.foreground;
  shown.background = cell.background;
  shown.blink = cell.blink;
  return shown;
}

struct Case {
  const char* name;
  Picture (*read)(const std::vector<std::string>&);
  std::vector<std::string> (*body)(Design, std::string_view, std::string_view);
  Design design;
  StatedColours (*stated)(std::string_view, std::string_view);
};

const Case kCases[] = {
    {"WC tree", testing::ReadWcRows, WcBody, Design::Tree, testing::WcTreeColours},
    {"WC greeting", testing::ReadWcRows, WcBody, Design::Greeting, testing::WcGreetingColours},
    {"ANSI tree", testing::ReadAnsiRows, AnsiBody, Design::Tree, testing::AnsiTreeColours},
    {"ANSI greeting", testing::ReadAnsiRows, AnsiBody, Design::Greeting,
     testing::AnsiGreetingColours},
};

TEST(StatedColours, EveryDesignShowsTheColoursItsDescriptionStates) {
  // Counts of one, two and three digits, and names of several lengths, move what follows them.
  const std::pair<const char*, const char*> variables[] = {
      {"Test Board BBS", "7"}, {"B", "24"}, {"The Longest Board Name Here", "359"}};
  for (const Case& c : kCases) {
    for (const auto& [bbs_name, count_text] : variables) {
      const Picture picture = c.read(c.body(c.design, bbs_name, count_text));
      const auto differences = testing::StatedColourDifferences(
          c.stated(bbs_name, count_text),
          [&](int row, int column) { return ShownIn(picture, row, column); });
      EXPECT_EQ(differences, std::vector<std::string>{}) << c.name << ", count " << count_text;
    }
  }
}

// The greeting rows that carry text, with every code as the description quotes them in order.
struct QuotedRowCodes {
  const char* format;
  int row;
  std::vector<std::string_view> codes;
};

const QuotedRowCodes kQuotedGreetingRows[] = {
    {"WC", 1, {"@04@", "@0F@"}},
    {"WC", 3, {"@04@", "@0F@", "@0E@", "@8F@", "@0E@"}},
    {"WC", 10, {"@04@", "@0F@", "@04@", "@44@", "@0F@", "@02@"}},
    {"WC", 12, {"@04@", "@0F@", "@04@", "@0F@", "@02@"}},
    {"WC", 14, {"@08@", "@04@", "@0F@", "@02@", "@04@", "@0F@", "@02@", "@09@"}},
    {"ANSI",
     3,
     {"␛[10C"_cp437, "␛[0;31m"_cp437, "␛[1;37m"_cp437, "␛[1;33m"_cp437, "␛[5;37m"_cp437,
      "␛[0;1;33m"_cp437}},
    {"ANSI", 9, {"␛[6C"_cp437, "␛[1;37m"_cp437, "␛[0;31m"_cp437, "␛[32m"_cp437, "␛[0;31m"_cp437}},
    {"ANSI",
     10,
     {"␛[5C"_cp437, "␛[1;37m"_cp437, "␛[0;31m"_cp437, "␛[41m"_cp437, "␛[40m"_cp437, "␛[32m"_cp437,
      "␛[0;31m"_cp437}},
    {"ANSI",
     12,
     {"␛[1;37m"_cp437, "␛[0;31m"_cp437, "␛[1;37m"_cp437, "␛[1;34m"_cp437, "␛[0;31m"_cp437}},
};

TEST(StatedColours, GreetingRowsWithTextCarryTheirCodesInOrder) {
  const auto wc = WcBody(Design::Greeting, "Board", "4");
  const auto ansi = AnsiBody(Design::Greeting, "Board", "4");
  const std::regex wc_code("@[0-9A-F]{2}@");
  const std::regex ansi_sequence("\x1b\\[[0-9;]*[A-Za-z]");
  for (const QuotedRowCodes& quoted : kQuotedGreetingRows) {
    const bool is_wc = std::string_view(quoted.format) == "WC";
    const std::string& row = (is_wc ? wc : ansi).at(static_cast<size_t>(quoted.row - 1));
    std::vector<std::string> found;
    for (std::sregex_iterator match(row.begin(), row.end(), is_wc ? wc_code : ansi_sequence), end;
         match != end; ++match) {
      found.push_back(match->str());
    }
    EXPECT_EQ(found, std::vector<std::string>(quoted.codes.begin(), quoted.codes.end()))
        << quoted.format << " row " << quoted.row;
  }
}

}  // namespace
}  // namespace yulira::display
