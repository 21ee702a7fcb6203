/*
 * States which glyphs and colours four displays are to show and compares that with what a reader
 * found. The four public Colours functions fill a StatedColours with runs of text, areas whose
 * glyphs are left open and, for the two trees, the triangle's rows and ornaments.
 * StatedColourDifferences asks its callback for the stated cells, lets CellDifferences judge them
 * and gathers the findings in a DifferenceList, which joins neighbours into one line. An empty
 * result means that no stated cell differs; cells that nothing states are not looked at.
 */
#include "stated_colours.h"

#include <optional>
#include <string>

#include "display/cp437_literal.h"
#include "pc_colour.h"
#include "picture.h"

namespace yulira::testing {
namespace {

using display::operator""_cp437;

// PC colour numbers by name, as the palette numbers them.
constexpr int kBlack = 0, kGreen = 2, kRed = 4, kBrown = 6;
// A light colour is its dark one plus 8: green, 2, gives light green, 10, and brown, 6, turns into
// yellow, 14.
constexpr int kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightRed = 12;
constexpr int kYellow = 14, kBrightWhite = 15;

std::string Text(std::string_view bytes) { return std::string(bytes); }

// The colour of an ANSI ornament from its SGR parameters, e.g. "5;33;42": 30 to 37 name the
// dark colours (ECMA-48 order); without a leading reset the bold of the shading is still in
// force and gives the light form.
int AnsiOrnamentColour(std::string_view parameters) {
  const bool reset = parameters.starts_with("0;");
  // In "5;33;42" the first ";3" stands at index 1, so the digit at 3 picks brown, 6, and without a
  // reset the result is 14, yellow. "0;5;31;42" picks red and stays at 4. The search needs a
  // parameter in front of the foreground.
  const size_t at = parameters.find(";3");
  const int dark = PcColourOfSgrIndex(parameters[at + 2] - '0');
  return reset ? dark : dark + 8;
}

void AddAnsiOrnaments(StatedColours& stated, int row,
                      std::vector<std::pair<int, std::string_view>> ornaments) {
  for (const auto& [column, parameters] : ornaments) {
    stated.ornaments.push_back({row, column, AnsiOrnamentColour(parameters)});
  }
}

std::string ShownGlyph(char byte) { return Cp437ToUtf8(std::string(1, byte)); }

}  // namespace

// Text made with _cp437 holds one byte per cell, and the comparison counts columns by bytes, so
// bbs_name and count_text have to be in that form too.
StatedColours WcTreeColours(std::string_view bbs_name, std::string_view count_text) {
  StatedColours stated;
  // The count starts at column 35, behind the ten characters of "There are " from column 25; with
  // "17" the rest of the sentence starts at 37.
  const int after_count = 35 + static_cast<int>(count_text.size());
  stated.runs = {
      {2, 7, Text(bbs_name), kLightRed},
      {3, 8, "<<<<<<<<>>>>>>>>", kLightRed},
      {3, 40, Text("¥"_cp437), kBrightWhite, kBlack, true},
      {4, 10, "wishes you a", kLightRed},
      {5, 6, "safe and Happy Holiday.", kLightRed},
      {7, 49, "'For unto you is born this day", kLightBlue},
      {8, 53, "in the City of David,", kLightBlue},
      {9, 55, "a Saviour which is", kLightBlue},
      {10, 56, "Christ the Lord'", kLightBlue},
      {15, 39, Text("▓▓▓"_cp437), kBrown},
      {16, 39, Text("▓▓▓"_cp437), kBrown},
      {18, 25, "There are ", kLightCyan},
      {18, 35, Text(count_text), kBrightWhite, kBlack, true},
      {18, after_count, " days till Christmas.", kLightCyan},
  };
  // The first tree row is column 40 alone, and each row below reaches one column further on both
  // sides, up to columns 30 to 50 in row 14. The ornaments have to lie inside that triangle.
  stated.tree_first_row = 4;
  stated.tree_last_row = 14;
  // Row, column and PC colour in hex: 0xC is 12, light red. A cell listed here takes the place of
  // the shading that is otherwise expected there.
  stated.ornaments = {
      {5, 40, 0xC},                                                               //
      {6, 38, 0x9},  {6, 40, 0x5},  {6, 42, 0xE},                                 //
      {7, 37, 0x5},  {7, 39, 0x9},  {7, 41, 0xC},                                 //
      {8, 38, 0xE},  {8, 40, 0xB},  {8, 42, 0xF},  {8, 44, 0x4},                  //
      {9, 37, 0xC},  {9, 40, 0x9},  {9, 43, 0x5},                                 //
      {10, 34, 0x4}, {10, 36, 0x5}, {10, 38, 0xB}, {10, 42, 0xC}, {10, 44, 0xF},  //
      {10, 45, 0xE},                                                              //
      {11, 35, 0x9}, {11, 39, 0x4}, {11, 44, 0x9},                                //
      {12, 33, 0xF}, {12, 38, 0xC}, {12, 42, 0x4}, {12, 45, 0xE}, {12, 48, 0xC},  //
      {13, 32, 0xC}, {13, 34, 0x9}, {13, 36, 0xF}, {13, 41, 0xF}, {13, 44, 0x5},  //
      {13, 46, 0xF}, {13, 48, 0x9},                                               //
      {14, 30, 0xE}, {14, 33, 0xB}, {14, 35, 0x5}, {14, 39, 0xC}, {14, 43, 0x4},  //
      {14, 45, 0xC}, {14, 47, 0xE}, {14, 50, 0x9},                                //
  };
  return stated;
}

StatedColours WcGreetingColours(std::string_view bbs_name, std::string_view count_text) {
  StatedColours stated;
  // "There are only " is 15 characters from column 38, so the count starts at 53; with "4" the
  // text behind it starts at 54.
  const int after_count = 53 + static_cast<int>(count_text.size());
  stated.runs = {
      {1, 15, Text("▄███████▀▀▀▀▀▀"_cp437), kRed},
      {3, 11, Text("▄██▀▄▄"_cp437), kRed},
      {3, 18, Text("▄████▀▀▀▀▀▀███▄"_cp437), kBrightWhite},
      {3, 38, "There are only ", kYellow},
      {3, 53, Text(count_text), kBrightWhite, kBlack, true},
      {3, after_count, " days till Christmas.", kYellow},
      {10, 6, Text("▄████████▀▄█▄"_cp437), kRed},
      {10, 19, Text("▀▀██▄██████▀██▄"_cp437), kBrightWhite},
      {10, 35, Text("█▄▀█"_cp437), kRed},
      {10, 39, "      ", kRed, kRed},
      {10, 50, "Merry Christmas!", kGreen},
      {12, 4, Text("▐█████▄████████▀▀"_cp437), kRed},
      {12, 22, Text("▄▄"_cp437), kBrightWhite},
      {12, 25, Text("▄▄▄▄▄▄▄ █▀███ ██ ██▀"_cp437), kRed},
      {12, 46, Text("▄▄"_cp437), kBrightWhite},
      {12, 54, "from", kGreen},
      {14, 2, Text("▄█▄"_cp437), kDarkGrey},
      {14, 6, Text("▀▀▀▀▀▀▀▀███"_cp437), kRed},
      {14, 18, Text("████▀▀"_cp437), kBrightWhite},
      {14, 24, Text("▄██▄▄▄"_cp437), kGreen},
      {14, 30, Text("▀▀▀▀ ▀▀▀▀"_cp437), kRed},
      {14, 43, Text("▀▀"_cp437), kBrightWhite},
      {14, 45, Text("▄▀▀████"_cp437), kGreen},
      {14, 54, Text(bbs_name), kLightBlue},
  };
  // Areas state colours without glyphs. A panel cell that shows a blank is held only to its red
  // background; the green applies where a glyph stands.
  stated.areas = {
      {4, 8, 9, kYellow},          // the two cells before row 4's first code, as row 3 left them
      {5, 7, 7, kBrightWhite},     // the first cells of rows 5 and 6, before their first code
      {6, 8, 8, kBrightWhite},     //
      {16, 43, 69, kGreen, kRed},  // the panel: green frame, red inside
      {17, 43, 69, kGreen, kRed},  //
  };
  return stated;
}

StatedColours AnsiTreeColours(std::string_view bbs_name, std::string_view count_text) {
  StatedColours stated;
  // The count is stated with one blank behind it in the same blinking run, so the text that
  // follows starts one column later: with "17" the blank is at 35 and "days" at 36.
  const int after_count = 33 + static_cast<int>(count_text.size());
  stated.runs = {
      {3, 6, Text(bbs_name), kLightRed},
      {4, 7, "<<<<<<<>>>>>>>", kLightRed},
      {4, 40, Text("¥"_cp437), kBrightWhite, kBlack, true},
      {5, 8, "wishes you a", kLightRed},
      {6, 3, "safe and Happy Holiday!", kLightRed},
      {8, 53, "'For unto you is born", kLightBlue},
      {9, 52, "this day in the City of", kLightBlue},
      {10, 52, "David, a Savior which is", kLightBlue},
      {11, 55, "Christ the Lord.'", kLightBlue},
      {17, 39, Text("▓▓▓"_cp437), kBrown},
      {18, 39, Text("▓▓▓"_cp437), kBrown},
      {19, 23, "There are ", kLightCyan},
      {19, 33, Text(count_text) + " ", kLightBlue, kBlack, true},
      {19, after_count + 1, "days left till Christmas.", kLightCyan},
  };
  // From column 40 alone in row 5, this tree widens to columns 29 to 51 in row 16.
  stated.tree_first_row = 5;
  stated.tree_last_row = 16;
  AddAnsiOrnaments(stated, 6, {{40, "0;5;34;42"}});
  AddAnsiOrnaments(stated, 7, {{39, "5;31;42"}});
  AddAnsiOrnaments(stated, 8, {{40, "5;33;42"}, {42, "0;5;34;42"}});
  AddAnsiOrnaments(stated, 9, {{37, "5;33;42"}, {41, "5;37;42"}});
  AddAnsiOrnaments(stated, 10,
                   {{36, "5;35;42"}, {38, "5;31;42"}, {40, "0;5;31;42"}, {43, "5;31;42"}});
  AddAnsiOrnaments(stated, 11,
                   {{35, "5;35;42"}, {37, "0;5;31;42"}, {42, "5;37;42"}, {44, "5;34;42"}});
  AddAnsiOrnaments(
      stated, 12,
      {{35, "0;5;34;42"}, {38, "5;33;42"}, {40, "5;34;42"}, {43, "5;36;42"}, {47, "5;34;42"}});
  AddAnsiOrnaments(stated, 13,
                   {{34, "0;5;31;42"}, {36, "5;33;42"}, {41, "5;37;42"}, {45, "0;5;34;42"}});
  AddAnsiOrnaments(
      stated, 14,
      {{32, "5;37;42"}, {35, "5;36;42"}, {38, "5;36;42"}, {42, "5;31;42"}, {47, "5;33;42"}});
  AddAnsiOrnaments(stated, 15,
                   {{30, "5;31;42"},
                    {34, "0;5;34;42"},
                    {36, "5;35;42"},
                    {39, "5;37;42"},
                    {44, "5;35;42"},
                    {49, "5;37;42"}});
  AddAnsiOrnaments(stated, 16,
                   {{31, "5;37;42"},
                    {33, "0;5;31;42"},
                    {37, "5;34;42"},
                    {41, "5;31;42"},
                    {46, "0;5;34;42"},
                    {48, "5;34;42"},
                    {50, "5;31;42"}});
  return stated;
}

StatedColours AnsiGreetingColours(std::string_view bbs_name, std::string_view count_text) {
  StatedColours stated;
  const int after_count = 53 + static_cast<int>(count_text.size());
  stated.runs = {
      {3, 11, Text("▄██▀▄▄"_cp437), kRed},
      {3, 18, Text("▄████▀▀▀▀▀▀███▄"_cp437), kBrightWhite},
      {3, 38, "There are only ", kYellow},
      {3, 53, Text(count_text), kBrightWhite, kBlack, true},
      {3, after_count, " days till Christmas.", kYellow},
      {9, 7, Text("▄████████ ▄"_cp437), kRed},
      {9, 18, Text("▀▀▄███▀████████▄"_cp437), kBrightWhite},
      {9, 35, Text("▀██▄"_cp437), kRed},
      {9, 55, "Merry Christmas!", kGreen},
      {10, 6, Text("▄████████▀▄█▄"_cp437), kRed},
      {10, 19, Text("▀▀██▄██████▀██▄"_cp437), kBrightWhite},
      {10, 35, Text("█▄▀█"_cp437), kRed},
      {10, 39, " ", kRed, kRed},
      {10, 60, "from", kGreen},
      {12, 4, Text("▐█████▄████████▀▀"_cp437), kRed},
      {12, 22, Text("▄▄"_cp437), kBrightWhite},
      {12, 25, Text("▄▄▄▄▄▄▄ █▀███ ██ ██▀"_cp437), kRed},
      {12, 46, Text("▄▄"_cp437), kBrightWhite},
      {12, 52, Text(bbs_name), kLightBlue},
      {17, 45, Text("█"_cp437), kGreen, kRed},
      {17, 46, std::string(23, ' '), kGreen, kRed},
      {17, 69, Text("█"_cp437), kGreen, kRed},
  };
  // Row 17 is stated twice: the runs above fix its glyphs, two frame cells around 23 blanks, while
  // the area repeats its colours beside rows 16 and 18, whose glyphs stay open. A wrong background
  // there is reported under both.
  stated.areas = {
      {16, 45, 69, kGreen, kRed},  // the panel: green frame, red inside
      {17, 45, 69, kGreen, kRed},  //
      {18, 45, 69, kGreen, kRed},  //
  };
  return stated;
}

namespace {

// What is wrong with one shown cell, without where it stands. A glyph of '\0' is not stated;
// a blank shows no foreground and no blink.
std::vector<std::string> CellDifferences(const ShownCell& cell, char glyph, int foreground,
                                         int background, std::optional<bool> blink) {
  if (!cell.drawn) return {"nothing drawn"};
  std::vector<std::string> found;
  if (glyph != '\0' && cell.glyph != ShownGlyph(glyph)) {
    found.push_back("shows \"" + cell.glyph + "\", not \"" + ShownGlyph(glyph) + "\"");
  }
  if (cell.background != background) {
    found.push_back("background " + std::to_string(cell.background) + ", not " +
                    std::to_string(background));
  }
  // Decided by the glyph shown, not the one stated: a letter that came out blank has already been
  // reported above. The background is compared before this line because it is visible behind a
  // blank as well.
  if (cell.glyph == " ") return found;
  if (cell.foreground != foreground) {
    found.push_back("foreground " + std::to_string(cell.foreground) + ", not " +
                    std::to_string(foreground));
  }
  if (blink && cell.blink != *blink) found.push_back(*blink ? "steady, not blinking" : "blinking");
  return found;
}

// Differences of neighbouring cells of one row that are alike are reported once, with the
// columns they span.
class DifferenceList {
 public:
  // Only the newest entry can grow, so cells have to come in from left to right. One finding under
  // the same name at columns 7, 8 and 9 becomes a single entry, 7 to 9; a new row, another text or
  // a gap starts a new one.
  void Add(int row, int column, const std::string& what, const std::string& difference) {
    if (!entries_.empty()) {
      Entry& last = entries_.back();
      if (last.row == row && last.what == what && last.difference == difference &&
          last.last_column + 1 == column) {
        last.last_column = column;
        return;
      }
    }
    entries_.push_back({row, column, column, what, difference});
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Entry& entry : entries_) {
      std::string columns = std::to_string(entry.first_column);
      // The text is put behind "column" below, so "s 7-9" reads as "columns 7-9" and " 7" as
      // "column 7".
      if (entry.last_column != entry.first_column) {
        columns = "s " + columns + "-" + std::to_string(entry.last_column);
      } else {
        columns = " " + columns;
      }
      lines.push_back("row " + std::to_string(entry.row) + " column" + columns + " (" + entry.what +
                      "): " + entry.difference);
    }
    return lines;
  }

 private:
  struct Entry {
    int row;
    int first_column;
    int last_column;
    std::string what;
    std::string difference;
  };
  std::vector<Entry> entries_;
};

}  // namespace

// The callback must answer for each stated position, also one where nothing was drawn, which it
// tells by a false drawn. Lines come in the order runs, areas, tree, then misplaced ornaments.
std::vector<std::string> StatedColourDifferences(
    const StatedColours& stated, const std::function<ShownCell(int row, int column)>& shown) {
  DifferenceList differences;
  auto expect = [&](int row, int column, const std::string& what, char glyph, int foreground,
                    int background, std::optional<bool> blink) {
    for (const std::string& difference :
         CellDifferences(shown(row, column), glyph, foreground, background, blink)) {
      differences.Add(row, column, what, difference);
    }
  };
  for (const ColourRun& run : stated.runs) {
    // Appended: g++ 12 at -O3 warns falsely (-Wrestrict) about "\"" + text.
    std::string what = "\"";
    what += Cp437ToUtf8(run.glyphs);
    what += '"';
    // Walks the code page bytes, one per column, and not the UTF-8 text in what, where a block
    // character takes three bytes: "▓▓▓" at column 39 covers 39 to 41.
    for (size_t index = 0; index < run.glyphs.size(); ++index) {
      expect(run.row, run.column + static_cast<int>(index), what, run.glyphs[index], run.foreground,
             run.background, run.blink);
    }
  }
  for (const ColourArea& area : stated.areas) {
    for (int column = area.first_column; column <= area.last_column; ++column) {
      expect(area.row, column, "area", '\0', area.foreground, area.background, std::nullopt);
    }
  }
  // With a first row of 0 the test row > 0 fails at once and no tree is checked. Otherwise half is
  // the reach on each side of column 40: 3 in the tree's fourth row, so columns 37 to 43.
  for (int row = stated.tree_first_row; row > 0 && row <= stated.tree_last_row; ++row) {
    const int half = row - stated.tree_first_row;
    for (int column = 40 - half; column <= 40 + half; ++column) {
      const StatedOrnament* ornament = nullptr;
      for (const StatedOrnament& candidate : stated.ornaments) {
        if (candidate.row == row && candidate.column == column) ornament = &candidate;
      }
      if (ornament != nullptr) {
        // An ornament must be a blinking ☼ on green; the triangle's other cells must be steady
        // shading in light green on black.
        expect(row, column, "ornament", '\x0F', ornament->colour, kGreen, true);
      } else {
        expect(row, column, "shading", '\xB0', kLightGreen, kBlack, false);
      }
    }
  }
  std::vector<std::string> lines = differences.Lines();
  // The loop above looks up ornaments only for cells of the triangle, so one stated too far left
  // or right would go unnoticed without this check. Above the first row half is negative and no
  // column fits, so such an ornament is reported as well.
  for (const StatedOrnament& ornament : stated.ornaments) {
    const int half = ornament.row - stated.tree_first_row;
    if (ornament.column < 40 - half || ornament.column > 40 + half) {
      lines.push_back("ornament at row " + std::to_string(ornament.row) + " column " +
                      std::to_string(ornament.column) + " stands outside the tree");
    }
  }
  return lines;
}

}  // namespace yulira::testing
