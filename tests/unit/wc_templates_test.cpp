// The WC!3.x pictures read back as screen cells: the star, the ornaments, the trunk and the texts
// stand in the columns and colours a caller must see.
#include "display/wc_templates.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "display/cp437_literal.h"
#include "picture.h"

namespace yulira::display {
namespace {

using testing::At;
using testing::Picture;
using testing::PictureCell;
using testing::ReadWcRows;

// Where char is signed, the codes above 0x7F are negative numbers, so a glyph has to be compared
// with them as a char, not as an unsigned byte value.
constexpr char kShade = '\xB0';
constexpr char kOrnament = '\x0F';
constexpr char kTrunk = '\xB2';
constexpr char kStar = '\x9D';

// Ornaments of the drawn tree rows: column and foreground colour, all blinking on green.
struct Ornament {
  int column;
  int colour;
};
// Index 0 is row 11, so a row is looked up as row - 11. Columns count from 1 and lie inside the
// tree: row 14 spans columns 30 to 50, and its first and last ornaments stand on those very edges.
const std::vector<std::vector<Ornament>> kOrnamentsOfRows11To14 = {
    {{35, 9}, {39, 4}, {44, 9}},
    {{33, 15}, {38, 12}, {42, 4}, {45, 14}, {48, 12}},
    {{32, 12}, {34, 9}, {36, 15}, {41, 15}, {44, 5}, {46, 15}, {48, 9}},
    {{30, 14}, {33, 11}, {35, 5}, {39, 12}, {43, 4}, {45, 12}, {47, 14}, {50, 9}},
};

TEST(WcTree, StarTreeAndTrunkStandCenteredOnColumn40) {
  const Picture picture = ReadWcRows(WcBody(Design::Tree, "Board", "17"));
  ASSERT_EQ(picture.size(), 18u);
  // At takes the row and column counted from 1, while indexing the picture directly counts from 0:
  // row 3 here is picture[2].
  const PictureCell& star = At(picture, 3, 40);
  EXPECT_EQ(star.glyph, kStar);
  EXPECT_EQ(star.foreground, 15);
  EXPECT_TRUE(star.blink);

  for (int row = 4; row <= 14; ++row) {
    // The tree widens by one column on each side per row. Row 4 has half 0 and covers column 40
    // alone; row 14 has half 10 and covers columns 30 to 50.
    const int half = row - 4;
    for (int column = 1; column <= static_cast<int>(picture[static_cast<size_t>(row - 1)].size());
         ++column) {
      const PictureCell& cell = At(picture, row, column);
      const bool in_tree = column >= 40 - half && column <= 40 + half;
      const bool tree_glyph = cell.glyph == kShade || cell.glyph == kOrnament;
      // Comparing the two flags catches both errors at once: a gap inside the triangle and a tree
      // glyph outside it.
      EXPECT_EQ(tree_glyph, in_tree) << "row " << row << " column " << column;
      if (cell.glyph == kShade) {
        EXPECT_EQ(cell.foreground, 10) << "row " << row << " column " << column;
        EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column;
        EXPECT_FALSE(cell.blink) << "row " << row << " column " << column;
      }
      if (cell.glyph == kOrnament) {
        EXPECT_EQ(cell.background, 2) << "row " << row << " column " << column;
        EXPECT_TRUE(cell.blink) << "row " << row << " column " << column;
      }
    }
  }
  for (int row = 15; row <= 16; ++row) {
    for (int column = 39; column <= 41; ++column) {
      EXPECT_EQ(At(picture, row, column).glyph, kTrunk) << row;
      EXPECT_EQ(At(picture, row, column).foreground, 6) << row;
    }
    // The trunk's last column is also the row's last cell, so trailing blanks would fail here.
    EXPECT_EQ(picture[static_cast<size_t>(row - 1)].size(), 41u);
  }
}

TEST(WcTree, DrawnRowsCarryTheirOrnamentsInTheirColumnsAndColours) {
  const Picture picture = ReadWcRows(WcBody(Design::Tree, "Board", "17"));
  for (int row = 11; row <= 14; ++row) {
    std::set<int> ornament_columns;
    for (const Ornament& ornament : kOrnamentsOfRows11To14[static_cast<size_t>(row - 11)]) {
      const PictureCell& cell = At(picture, row, ornament.column);
      EXPECT_EQ(cell.glyph, kOrnament) << "row " << row << " column " << ornament.column;
      EXPECT_EQ(cell.foreground, ornament.colour) << "row " << row << " column " << ornament.column;
      ornament_columns.insert(ornament.column);
    }
    // The other half of the check: an ornament in a column the table does not list fails too.
    // Column 50 is the right edge of the widest row, and the size check keeps At within a shorter
    // one.
    for (int column = 1; column <= 50; ++column) {
      if (ornament_columns.count(column) == 0 &&
          column <= static_cast<int>(picture[static_cast<size_t>(row - 1)].size())) {
        EXPECT_NE(At(picture, row, column).glyph, kOrnament)
            << "row " << row << " column " << column;
      }
    }
  }
}

TEST(WcTree, DrawnRowsKeepTheirLeadingBlanksAndCodes) {
  // These checks read the raw text, where body[10] is row 11. Its 32 blanks put the tree's edge at
  // column 33, which is 40 - 7. Row 12 opens with shading and no code, so it relies on the colour
  // already in force. Rows 12 and 14 end with an ornament followed by a code, which colours no
  // cell of its own row and so does not show in the picture cells.
  const std::vector<std::string> body = WcBody(Design::Tree, "Board", "17");
  EXPECT_TRUE(body[10].starts_with(std::string(32, ' ') + "@0A@"));
  EXPECT_TRUE(body[11].starts_with(std::string(31, ' ') + "\xB0"));
  EXPECT_TRUE(body[11].ends_with("@0C@"));
  EXPECT_TRUE(body[12].starts_with("@0C@" + std::string(30, ' ') + "@0A@"));
  EXPECT_TRUE(body[13].starts_with(std::string(29, ' ') + "@"));
  EXPECT_TRUE(body[13].ends_with("@09@"));
  // Every run of shading after an ornament begins with the light green code again.
  for (int row = 11; row <= 14; ++row) {
    // Without that code the shading would keep the ornament's blinking and green background.
    EXPECT_FALSE(std::regex_search(body[static_cast<size_t>(row - 1)], std::regex("\x0F\xB0")))
        << "row " << row;
  }
}

TEST(WcTree, NameAndCountInTheirPlacesAndColours) {
  const Picture picture = ReadWcRows(WcBody(Design::Tree, "My BBS", "359"));
  EXPECT_EQ(testing::GlyphsOf(picture[1], 7), "My BBS");
  EXPECT_EQ(At(picture, 2, 7).foreground, 12);
  EXPECT_EQ(testing::GlyphsOf(picture[17], 25), "There are 359 days till Christmas.");
  EXPECT_EQ(At(picture, 18, 25).foreground, 11);
  // "There are " takes ten cells from column 25, so the three digits of 359 fill columns 35 to 37.
  // The text colour must be back at column 39, the d of "days". A count with fewer digits would
  // move these columns.
  for (int column = 35; column <= 37; ++column) {
    EXPECT_EQ(At(picture, 18, column).foreground, 15);
    EXPECT_TRUE(At(picture, 18, column).blink);
  }
  EXPECT_EQ(At(picture, 18, 39).foreground, 11);
  EXPECT_TRUE(picture[16].empty());
}

// Picture rows of the greeting: leading blanks, columns covered (first and last cell that shows
// a glyph or a coloured background), the block characters drawn and the codes in order.
struct GreetingRow {
  int row;
  // Counted in the raw text, so a row that opens with a code has 0 here. The two columns below are
  // counted in cells instead, where codes take no room.
  int leading_blanks;
  int first_column;
  int last_column;
  // Compared as a set, so neither order nor repetition matters. The view does not own its bytes:
  // they must live as long as the table.
  std::string_view characters;  // code page 437 bytes
  // The first digit is the background and the second the foreground, so @42@ is green on red.
  // Repeats are listed as often as they occur, as with the three @42@ in row 17.
  std::vector<std::string> codes;
};

// Rows 3, 10, 12 and 14 are left out because they carry the texts, which TextsStandBesideTheFigure
// checks.
const std::vector<GreetingRow> kGreetingRows = {
    {2, 12, 13, 30, "▄▀█"_cp437, {"@04@", "@0F@"}},
    {4, 7, 8, 33, "▄▀█▌"_cp437, {"@04@", "@0F@", "@4C@", "@0F@", "@0C@", "@0F@"}},
    {5,
     6,
     7,
     33,
     "▄▀█▌▐"_cp437,
     {"@0C@", "@4C@", "@1B@", "@4C@", "@1B@", "@0C@", "@4C@", "@0C@", "@0F@"}},
    {6, 7, 8, 33, "▄▀█▌▐▓"_cp437, {"@4C@", "@0C@", "@4C@", "@0C@", "@0F@"}},
    {7, 10, 11, 35, "▄▀█▌"_cp437, {"@04@", "@0F@", "@0C@", "@0F@", "@4F@", "@0F@"}},
    {8, 8, 9, 36, "▄▀█"_cp437, {"@04@", "@0F@", "@7F@", "@0F@", "@04@", "@0F@"}},
    {9, 6, 7, 38, "▄▀█"_cp437, {"@04@", "@0F@", "@04@", "@0F@"}},
    {11, 4, 5, 40, "▄▀█"_cp437, {"@04@", "@0F@", "@04@", "@0F@"}},
    {13, 2, 3, 50, "▄▀█"_cp437, {"@08@", "@04@", "@0F@", "@04@", "@0F@", "@02@", "@0F@"}},
    {15, 0, 1, 51, "▄▀█▌"_cp437, {"@08@", "@0F@", "@02@", "@08@", "@02@", "@0F@"}},
    {16, 0, 1, 69, "▄▀█▌▐"_cp437, {"@7F@", "@0F@", "@02@", "@0F@", "@7F@", "@42@"}},
    {17,
     0,
     1,
     69,
     "▄▀█"_cp437,
     {"@07@", "@7F@", "@77@", "@7F@", "@77@", "@7F@", "@77@", "@72@", "@77@", "@7F@", "@77@",
      "@7F@", "@77@", "@42@", "@42@", "@42@", "@02@"}},
    {18, 2, 3, 40, "▄▀█"_cp437, {"@4F@", "@44@", "@0F@"}},
    {19, 2, 3, 40, "█"_cp437, {"@44@", "@4F@", "@0F@", "@4F@", "@44@", "@4F@", "@44@", "@0F@"}},
    {20, 2, 3, 40, "▄▀█"_cp437, {"@44@", "@44@", "@4F@"}},
};

TEST(WcGreeting, PictureRowsKeepTheirShape) {
  const std::vector<std::string> body = WcBody(Design::Greeting, "Board", "4");
  ASSERT_EQ(body.size(), 20u);
  const Picture picture = ReadWcRows(body);
  for (const GreetingRow& expected : kGreetingRows) {
    const std::string& text = body[static_cast<size_t>(expected.row - 1)];
    const auto& cells = picture[static_cast<size_t>(expected.row - 1)];
    // A row of blanks alone, or an empty one, gives npos, which becomes -1 in the cast and matches
    // no expected value.
    EXPECT_EQ(static_cast<int>(text.find_first_not_of(' ')), expected.leading_blanks)
        << expected.row;
    const testing::RowShape shape = testing::ShapeOf(cells);
    EXPECT_EQ(shape.first_column, expected.first_column) << "row " << expected.row;
    EXPECT_EQ(shape.last_column, expected.last_column) << "row " << expected.row;
    EXPECT_EQ(shape.glyphs, std::set<char>(expected.characters.begin(), expected.characters.end()))
        << "row " << expected.row;
    std::vector<std::string> codes;
    // Exactly two hex digits are matched, so @CLS@ is not taken for a colour code. The iterator
    // keeps a pointer to the regex, which therefore needs a name and must outlive the loop.
    const std::regex code("@[0-9A-F]{2}@");
    for (std::sregex_iterator match(text.begin(), text.end(), code), end; match != end; ++match) {
      codes.push_back(match->str());
    }
    EXPECT_EQ(codes, expected.codes) << "row " << expected.row;
  }
}

// A code at the end of a row colours no cell there, and the list in kGreetingRows gives only the
// order of the codes. The raw text shows that nothing, not even a blank, follows the last one.
TEST(WcGreeting, RowsThatEndWithACodeEndWithTheirOwn) {
  const std::vector<std::string> body = WcBody(Design::Greeting, "Board", "4");
  for (int row : {8, 9, 11, 13, 15, 19}) {
    EXPECT_TRUE(body[static_cast<size_t>(row - 1)].ends_with("@0F@")) << row;
  }
  EXPECT_TRUE(body[16].ends_with("@02@"));
  EXPECT_TRUE(body[17].ends_with("@44@@0F@"));
}

TEST(WcGreeting, TextsStandBesideTheFigure) {
  const Picture picture = ReadWcRows(WcBody(Design::Greeting, "Board Name", "358"));
  EXPECT_EQ(testing::GlyphsOf(picture[2], 38), "There are only 358 days till Christmas.");
  EXPECT_EQ(At(picture, 3, 38).foreground, 14);
  // "There are only " takes 15 cells from column 38, so the count starts at column 53.
  EXPECT_TRUE(At(picture, 3, 53).blink);
  EXPECT_EQ(At(picture, 3, 53).foreground, 15);
  EXPECT_EQ(testing::GlyphsOf(picture[9], 50), "Merry Christmas! ");
  EXPECT_EQ(At(picture, 10, 50).foreground, 2);
  // These red cells belong to the picture, in the same row as the greeting text that starts at
  // column 50.
  for (int column = 39; column <= 44; ++column) EXPECT_EQ(At(picture, 10, column).background, 4);
  EXPECT_EQ(testing::GlyphsOf(picture[11], 54), "from");
  EXPECT_EQ(testing::GlyphsOf(picture[13], 54), "Board Name");
  EXPECT_EQ(At(picture, 14, 54).foreground, 9);
  // The panel: green frame, red inside, columns 43 to 69 of rows 16 and 17.
  for (int row = 16; row <= 17; ++row) {
    EXPECT_EQ(At(picture, row, 43).glyph, '\xDB');
    EXPECT_EQ(At(picture, row, 69).glyph, '\xDB');
    // Frame and inside share one attribute, green on red: a full block shows the green, and the
    // red shows where a glyph leaves the background uncovered.
    for (int column = 43; column <= 69; ++column) {
      EXPECT_EQ(At(picture, row, column).foreground, 2) << row << " " << column;
      EXPECT_EQ(At(picture, row, column).background, 4) << row << " " << column;
    }
  }
}

TEST(WcBodies, EmptyNameAndAtSignsArePutInUnchanged) {
  // An empty name still leaves the six blanks and the colour code, so the row is kept and the rows
  // below it do not move up.
  EXPECT_EQ(WcBody(Design::Tree, "", "1")[1], "      @0C@");
  EXPECT_TRUE(WcBody(Design::Greeting, "", "0")[13].ends_with("@09@"));
  // The name is not escaped: a colour code inside it reaches the output as a code, directly after
  // the template's own, and a lone @ stays as it is.
  EXPECT_EQ(WcBody(Design::Tree, "@0F@Joe's @ BBS", "1")[1], "      @0C@@0F@Joe's @ BBS");
  for (Design design : {Design::Tree, Design::Greeting}) {
    EXPECT_TRUE(WcBody(design, "x", "1")[0].starts_with("@CLS@"));
  }
}

}  // namespace
}  // namespace yulira::display
