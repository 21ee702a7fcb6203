// The ANSI pictures read back as screen cells, and their plain twins checked against the
// stripping rule: every visible character of the ANSI file in the same column of the plain one.
#include "display/ansi_templates.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "display/cp437_literal.h"
#include "picture.h"
#include "stated_colours.h"

namespace yulira::display {
namespace {

using testing::At;
using testing::Picture;
using testing::PictureCell;
using testing::ReadAnsiRows;
using testing::StripAnsiRow;

// Code page 437 gives one byte to each cell: 0xB0 is ░, the green of the tree, and 0x0F is ☼, an
// ornament. As the second lies below 0x20, a check for printable bytes has to allow it by name.
constexpr char kShade = '\xB0';
constexpr char kOrnament = '\x0F';

// Body rows and columns count from 1 in At, while `body` and `picture` are indexed from 0, hence
// the `row - 1` wherever a whole row is taken.
TEST(AnsiTree, StarTreeOrnamentsAndTrunkInTheirCells) {
  const std::vector<std::string> body = AnsiBody(Design::Tree, "Board", "17");
  ASSERT_EQ(body.size(), 19u);
  const Picture picture = ReadAnsiRows(body);
  EXPECT_EQ(At(picture, 4, 40).glyph, '\x9D');
  EXPECT_EQ(At(picture, 4, 40).foreground, 15);
  EXPECT_TRUE(At(picture, 4, 40).blink);
  // The tip is the single cell in column 40 of row 5, and each further row is one cell wider on
  // both sides. Row 16 has half = 11 and so spans columns 29 to 51, 23 cells.
  for (int row = 5; row <= 16; ++row) {
    const int half = row - 5;
    const auto& cells = picture[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= static_cast<int>(cells.size()); ++column) {
      const PictureCell& cell = At(picture, row, column);
      const bool in_tree = column >= 40 - half && column <= 40 + half;
      // Comparing with `==` tests both directions: a cell inside the triangle must be shade or
      // ornament, and a cell outside it must be neither.
      EXPECT_EQ(cell.written && (cell.glyph == kShade || cell.glyph == kOrnament), in_tree)
          << "row " << row << " column " << column;
      if (cell.glyph == kShade) {
        EXPECT_EQ(cell.foreground, 10) << "row " << row << " column " << column;
        EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column;
      }
      if (cell.glyph == kOrnament) {
        EXPECT_EQ(cell.background, 2) << "row " << row << " column " << column;
        EXPECT_TRUE(cell.blink) << "row " << row << " column " << column;
      }
    }
  }
  // These positions and colours come from the description of the picture, not from the template
  // under test, so a wrong template cannot confirm itself.
  const std::vector<testing::StatedOrnament> ornaments =
      testing::AnsiTreeColours("Board", "17").ornaments;
  for (int row = 12; row <= 16; ++row) {
    std::set<int> columns;
    for (const testing::StatedOrnament& ornament : ornaments) {
      if (ornament.row != row) continue;
      EXPECT_EQ(At(picture, row, ornament.column).glyph, kOrnament)
          << row << " " << ornament.column;
      EXPECT_EQ(At(picture, row, ornament.column).foreground, ornament.colour)
          << row << " " << ornament.column;
      columns.insert(ornament.column);
    }
    // An empty set here means the stated list lacks this row, which would otherwise pass as a row
    // that should have no ornaments.
    EXPECT_FALSE(columns.empty()) << "no ornament stated for row " << row;
    // The loop above shows that each stated ornament is drawn; this one shows that no other column
    // of the row has one. Together they make the two sets equal.
    for (int column = 1; column <= static_cast<int>(picture[static_cast<size_t>(row - 1)].size());
         ++column) {
      if (columns.count(column) == 0) {
        EXPECT_NE(At(picture, row, column).glyph, kOrnament) << row << " " << column;
      }
    }
  }
  for (int row = 17; row <= 18; ++row) {
    for (int column = 39; column <= 41; ++column) {
      EXPECT_EQ(At(picture, row, column).glyph, '\xB2');
      EXPECT_EQ(At(picture, row, column).foreground, 6);
    }
  }
}

// An ornament sets blink, a colour and a green background, draws a blank, steps back one column
// and writes ☼ over that blank. It must then return to bright green on black, or, as the last
// thing in the row, set only the background back to black. Without that, the green background
// would run on into the cells that follow.
TEST(AnsiTree, EveryOrnamentIsWrittenByTheOrnamentRule) {
  const std::regex ornament("\x1b\\[(0;)?5;3[1-7];42m \x1b\\[D\x0F(\x1b\\[0;1;32m|\x1b\\[40m$)");
  for (const std::string& row : AnsiBody(Design::Tree, "Board", "17")) {
    const auto ornaments = std::count(row.begin(), row.end(), kOrnament);
    // Matches do not overlap and each takes its closing sequence with it, so neighbouring
    // ornaments need a full opening and closing of their own. Equal counts mean that no ☼ in the
    // row was written in another way.
    const auto by_rule = std::distance(std::sregex_iterator(row.begin(), row.end(), ornament),
                                       std::sregex_iterator());
    EXPECT_EQ(by_rule, ornaments) << StripAnsiRow(row);
  }
  // Index 11 is row 12, where half is 7: the tree begins in column 40 - 7 = 33, so the cursor
  // first moves 32 columns. Row 13 begins one column further left and moves 31; the green
  // background set before that move is dropped by the reset after it.
  const std::string row12 = AnsiBody(Design::Tree, "Board", "17")[11];
  EXPECT_TRUE(row12.starts_with("␛[32C␛[32m"_cp437));
  EXPECT_TRUE(row12.ends_with("☼␛[40m"_cp437));
  EXPECT_TRUE(AnsiBody(Design::Tree, "Board", "17")[12].starts_with("␛[42m␛[31C␛[0;1;32m"_cp437));
}

// The board name starts in column 6 of row 3. In row 19 the ten characters of "There are " fill
// columns 23 to 32, so a count of three digits takes columns 33 to 35 and "days" starts in column
// 37, where the blinking must have ended.
TEST(AnsiTree, NameAndCountInTheirPlacesAndColours) {
  const Picture picture = ReadAnsiRows(AnsiBody(Design::Tree, "My BBS", "123"));
  EXPECT_EQ(testing::GlyphsOf(picture[2], 6), "My BBS");
  EXPECT_EQ(At(picture, 3, 6).foreground, 12);
  EXPECT_EQ(testing::GlyphsOf(picture[18], 23), "There are 123 days left till Christmas.");
  EXPECT_EQ(At(picture, 19, 23).foreground, 11);
  for (int column = 33; column <= 35; ++column) {
    EXPECT_EQ(At(picture, 19, column).foreground, 9);
    EXPECT_TRUE(At(picture, 19, column).blink);
  }
  EXPECT_EQ(At(picture, 19, 37).foreground, 11);
  EXPECT_FALSE(At(picture, 19, 37).blink);
}

// Views of the literals only: a table of strings built from them crashes clang 14.
struct GreetingRow {
  int row;
  // The raw bytes that open the row, before any reading into cells.
  std::string_view begins;
  // Leading blanks do not count: row 13 opens with two blanks and is expected to start in column
  // 3.
  int first_column;
  int last_column;
  std::string_view characters;  // code page 437 bytes
  std::string_view sequences;   // in order, separated by blanks
};

// Collects the escape sequences of a row in order, repeats included, and leaves out the text
// between them.
std::vector<std::string> Sequences(const std::string& row) {
  std::vector<std::string> found;
  const std::regex sequence("\x1b\\[[0-9;]*[A-Za-z]");
  for (std::sregex_iterator match(row.begin(), row.end(), sequence), end; match != end; ++match) {
    found.push_back(match->str());
  }
  return found;
}

std::vector<std::string> Split(std::string_view spaced) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < spaced.size()) {
    // After the last part `find` gives npos, which the minimum turns into the end of the text;
    // `start` then passes the size and the loop ends. Thus "a b" gives "a" and "b", and an empty
    // text gives no parts.
    const size_t end = std::min(spaced.find(' ', start), spaced.size());
    parts.emplace_back(spaced.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Rows 3, 9, 10 and 12 are left out because they also carry the texts, which have a test of their
// own.
const GreetingRow kGreetingRows[] = {
    {1, "␛[39m"_cp437, 15, 28, "▄▀█"_cp437, "␛[39m ␛[14C ␛[0;31m"_cp437},
    {2, "␛[12C"_cp437, 13, 30, "▄▀█"_cp437, "␛[12C ␛[1;37m"_cp437},
    {4, "␛[7C"_cp437, 8, 33, "▄▀█▌"_cp437,
     "␛[7C ␛[1;37m ␛[0;31m ␛[1;37m ␛[31;41m ␛[37;40m ␛[31m ␛[37m"_cp437},
    {5, "␛[6C"_cp437, 7, 33, "▄▀█▌▐"_cp437,
     "␛[6C ␛[31m ␛[41m ␛[36;44m ␛[31;41m ␛[36;44m ␛[31;40m ␛[41m ␛[40m ␛[37m"_cp437},
    {6, "␛[7C"_cp437, 8, 33, "▄▀█▌▐▓"_cp437, "␛[7C ␛[31;41m ␛[40m ␛[41m ␛[40m ␛[37m"_cp437},
    {7, "␛[10C"_cp437, 11, 35, "▄▀█▌"_cp437, "␛[10C ␛[0;31m ␛[1;37m ␛[31m ␛[37m ␛[41m ␛[40m"_cp437},
    {8, "␛[8C"_cp437, 9, 36, "▄▀█"_cp437, "␛[8C ␛[0;31m ␛[1;37m ␛[47m ␛[40m ␛[0;31m"_cp437},
    {11, "␛[41m"_cp437, 5, 40, "▄▀█"_cp437, "␛[41m ␛[4C ␛[40m ␛[1;37m ␛[0;31m"_cp437},
    {13, "  ␛"_cp437, 3, 50, "▄▀█"_cp437, "␛[30m ␛[0;31m ␛[1;37m ␛[0;31m ␛[1;37m ␛[0;32m"_cp437},
    {14, " ␛"_cp437, 2, 51, "▄▀█"_cp437,
     "␛[1;30m ␛[0;31m ␛[1;37m ␛[0;32m ␛[31m ␛[1;37m ␛[0;32m"_cp437},
    {15, "␛[1;30m"_cp437, 1, 51, "▄▀█▌"_cp437, "␛[1;30m ␛[6C ␛[37m ␛[0;32m ␛[1;30m ␛[0;32m"_cp437},
    {16, "␛[1;37;47m"_cp437, 1, 69, "▄▀█▌▐"_cp437,
     "␛[1;37;47m ␛[40m ␛[0;32m ␛[1;37m ␛[47m ␛[1C ␛[0;32;41m ␛[40m"_cp437},
    {17, "␛[41m"_cp437, 1, 69, "▄▀█"_cp437,
     "␛[41m ␛[37;40m ␛[1;47m ␛[0m ␛[1;47m ␛[0m ␛[1;47m ␛[0m ␛[32m ␛[37m ␛[1;47m ␛[0m ␛[1;47m ␛[0m ␛[32;41m ␛[40m"_cp437},
    {18, "␛[41m"_cp437, 1, 69, "▄█"_cp437,
     "␛[41m ␛[37;40m ␛[1;47m ␛[0m ␛[1;47m ␛[1C ␛[0;32;41m ␛[40m"_cp437},
    {19, "␛[41m"_cp437, 3, 42, "▄▀█"_cp437, "␛[41m ␛[2C ␛[1;37m ␛[0;31m"_cp437},
    {20, "  ␛"_cp437, 3, 42, "█"_cp437, "␛[1;37;41m ␛[0;31m ␛[1;37;41m ␛[0;31m"_cp437},
    {21, "  ␛"_cp437, 3, 42, "▄▀█"_cp437, "␛[1;37;41m ␛[0;31m ␛[1;37;41m ␛[0m"_cp437},
};

TEST(AnsiGreeting, PictureRowsKeepTheirShape) {
  const std::vector<std::string> body = AnsiBody(Design::Greeting, "Board", "4");
  ASSERT_EQ(body.size(), 21u);
  const Picture picture = ReadAnsiRows(body);
  for (const GreetingRow& expected : kGreetingRows) {
    const std::string& text = body[static_cast<size_t>(expected.row - 1)];
    EXPECT_TRUE(text.starts_with(expected.begins)) << "row " << expected.row;
    const testing::RowShape shape =
        testing::ShapeOf(picture[static_cast<size_t>(expected.row - 1)]);
    EXPECT_EQ(shape.first_column, expected.first_column) << "row " << expected.row;
    EXPECT_EQ(shape.last_column, expected.last_column) << "row " << expected.row;
    // Sets are compared, so order and number of the glyphs do not matter, but a missing block
    // character fails just as an unexpected one does.
    EXPECT_EQ(shape.glyphs, std::set<char>(expected.characters.begin(), expected.characters.end()))
        << "row " << expected.row;
    EXPECT_EQ(Sequences(text), Split(expected.sequences)) << "row " << expected.row;
  }
  // A row ends in a sequence only where the design says "at the end of the row"; elsewhere its
  // last sequence colours cells that follow it.
  const std::regex ends_in_sequence("\x1b\\[[0-9;]*[A-Za-z]$");
  for (const GreetingRow& expected : kGreetingRows) {
    const bool at_the_end =
        expected.row == 16 || expected.row == 17 || expected.row == 18 || expected.row == 21;
    EXPECT_EQ(std::regex_search(body[static_cast<size_t>(expected.row - 1)], ends_in_sequence),
              at_the_end)
        << "row " << expected.row;
  }
  for (int row : {16, 17, 18})
    EXPECT_TRUE(body[static_cast<size_t>(row - 1)].ends_with("␛[40m"_cp437)) << row;
  EXPECT_TRUE(body[20].ends_with("␛[0m"_cp437));
  // Row 17 closes with the panel's empty middle: a frame piece, blanks and a frame piece in one
  // colour, then black again so the red does not run on.
  EXPECT_TRUE(body[16].ends_with("␛[32;41m█                       █␛[40m"_cp437));
}

// "There are only " has 15 characters and starts in column 38, which puts the blinking count in
// column 53.
TEST(AnsiGreeting, TextsStandBesideTheFigure) {
  const Picture picture = ReadAnsiRows(AnsiBody(Design::Greeting, "Board Name", "358"));
  EXPECT_EQ(testing::GlyphsOf(picture[2], 38), "There are only 358 days till Christmas.");
  EXPECT_EQ(At(picture, 3, 38).foreground, 14);
  EXPECT_EQ(At(picture, 3, 53).foreground, 15);
  EXPECT_TRUE(At(picture, 3, 53).blink);
  EXPECT_EQ(testing::GlyphsOf(picture[8], 55), "Merry Christmas! ");
  EXPECT_EQ(At(picture, 9, 55).foreground, 2);
  EXPECT_EQ(At(picture, 10, 39).background, 4);
  EXPECT_EQ(testing::GlyphsOf(picture[9], 60), "from");
  EXPECT_EQ(testing::GlyphsOf(picture[11], 52), "Board Name");
  EXPECT_EQ(At(picture, 12, 52).foreground, 9);
  // The panel: columns 45 to 69 of rows 16 to 18, green frame on red, an empty middle row.
  for (int row = 16; row <= 18; ++row) {
    for (int column = 45; column <= 69; ++column) {
      EXPECT_EQ(At(picture, row, column).foreground, 2) << row << " " << column;
      EXPECT_EQ(At(picture, row, column).background, 4) << row << " " << column;
    }
  }
  // GlyphsOf reads on from column 46, so the text is cut to 23 characters, columns 46 to 68, to
  // leave out the frame piece in column 69.
  EXPECT_EQ(testing::GlyphsOf(picture[16], 46).substr(0, 23), std::string(23, ' '));
}

// A row of the plain file, counted from 1, that has to equal `expected` in full instead of the
// stripped ANSI row.
struct StrippingException {
  int plain_row;
  std::string expected;
};

// The plain rows are the stripped ANSI rows, row for row, apart from the listed exceptions.
void ExpectStripped(const std::vector<std::string>& ansi, const std::vector<std::string>& plain,
                    int ansi_offset, const std::vector<StrippingException>& exceptions) {
  for (int row = 1; row <= static_cast<int>(plain.size()); ++row) {
    std::string expected;
    bool excepted = false;
    for (const auto& exception : exceptions) {
      if (exception.plain_row == row) {
        expected = exception.expected;
        excepted = true;
      }
    }
    // `ansi_offset` is the number of ANSI rows missing at the top of the plain file: with 1, plain
    // row 3 is compared with ANSI row 4. Excepted rows skip this lookup, which matters for plain
    // row 19 of the tree, as its partner would be ANSI row 20 of 19 and `at` would throw.
    if (!excepted) expected = StripAnsiRow(ansi.at(static_cast<size_t>(row - 1 + ansi_offset)));
    EXPECT_EQ(plain[static_cast<size_t>(row - 1)], expected) << "plain row " << row;
    EXPECT_EQ(plain[static_cast<size_t>(row - 1)].find('\x1b'), std::string::npos)
        << "plain row " << row;
  }
}

TEST(PlainTwins, TreeIsTheStrippedAnsiTreeBetweenItsEnds) {
  const auto ansi = AnsiBody(Design::Tree, "Board", "17");
  const auto plain = PlainBody(Design::Tree, "Board", "17");
  ASSERT_EQ(plain.size(), 19u);
  // The plain tree lacks the first ANSI row, so the trunk ends in plain row 17. The count line
  // follows after an empty row and starts in column 22, one column further left than in the ANSI
  // file.
  ExpectStripped(
      ansi, plain, 1,
      {{1, ""}, {18, ""}, {19, std::string(21, ' ') + "There are 17 days left till Christmas."}});
  // The ornaments' ☼ stand in the same columns in both files.
  const Picture picture = ReadAnsiRows(ansi);
  for (int row = 5; row <= 16; ++row) {
    // ANSI row `row` is plain row `row - 1`, which has index `row - 2`.
    const std::string& text = plain[static_cast<size_t>(row - 2)];
    for (size_t column = 1; column <= text.size(); ++column) {
      if (text[column - 1] == kOrnament) {
        EXPECT_EQ(At(picture, row, static_cast<int>(column)).glyph, kOrnament)
            << row << " " << column;
      }
    }
  }
}

TEST(PlainTwins, GreetingIsTheStrippedPictureWithItsTextInThePanel) {
  const auto ansi = AnsiBody(Design::Greeting, "Unique Board Name", "246");
  const auto plain = PlainBody(Design::Greeting, "Unique Board Name", "246");
  ASSERT_EQ(plain.size(), 21u);
  // Keeps the figure and drops the text beside it. Each cell is one byte in code page 437, so a
  // length in bytes is also a column number.
  auto cut = [&](int row, size_t last_column) {
    return StripAnsiRow(ansi[static_cast<size_t>(row - 1)]).substr(0, last_column);
  };
  ExpectStripped(
      ansi, plain, 0,
      {{3, cut(3, 32)},
       {9, cut(9, 38)},
       {10, cut(10, 38)},
       {12, cut(12, 47)},
       {17, std::string(
                "██████████████████████▄ ▀▀▀ ███████████████ █    Merry Christmas    █"_cp437)}});
  // The plain greeting shows neither the count nor the board name, although both are passed in.
  for (const std::string& row : plain) {
    EXPECT_EQ(row.find("246"), std::string::npos);
    EXPECT_EQ(row.find("Unique"), std::string::npos);
  }
  // The chimney of the panel row is the ANSI row's chimney.
  EXPECT_EQ(plain[16].substr(0, 44), StripAnsiRow(ansi[16]).substr(0, 44));
}

TEST(PlainTwins, OnlyTheDesignsBlockCharactersLeaveTheAsciiRange) {
  constexpr std::string_view tree_bytes = "☼¥░▓"_cp437;
  constexpr std::string_view greeting_bytes = "▓█▄▀▌▐"_cp437;
  for (const auto& [design, allowed] :
       {std::pair{Design::Tree, tree_bytes}, std::pair{Design::Greeting, greeting_bytes}}) {
    for (const std::string& row : PlainBody(design, "Board", "17")) {
      for (const char byte : row) {
        // Where `char` is signed, a byte such as 0xDB would be negative; the cast makes the range
        // check and the printed number use 219.
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE((value >= 0x20 && value < 0x7F) || allowed.find(byte) != std::string::npos)
            << static_cast<int>(value);
      }
    }
  }
}

// With no name, the tree's row keeps the five blanks before column 6, and the greeting sets the
// name's colour and at once changes it again.
TEST(AnsiBodies, EmptyBoardName) {
  EXPECT_EQ(AnsiBody(Design::Tree, "", "1")[2], std::string("␛[39m␛[0;1;31m     "_cp437));
  EXPECT_EQ(PlainBody(Design::Tree, "", "1")[1], "     ");
  EXPECT_TRUE(AnsiBody(Design::Greeting, "", "0")[11].ends_with("␛[1;34m␛[0;31m"_cp437));
}

}  // namespace
}  // namespace yulira::display
