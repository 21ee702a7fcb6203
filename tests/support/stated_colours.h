#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What each design must show a caller, cell by cell, as its description states it: the texts,
// the count and the board's name in their colours, the star, the trunk, every ornament of the
// tree, the panel. Written from the description of the pictures, never from the templates, so
// that a test compares the templates, or a terminal showing their files, with what is wanted.
namespace yulira::testing {

// Cells from a column on that show the given glyphs (code page 437) in one set of colours. A
// blank shows only its background.
struct ColourRun {
  int row;
  int column;
  std::string glyphs;
  int foreground;
  int background = 0;
  bool blink = false;
};

// Cells whose glyphs are not stated, only their colours.
struct ColourArea {
  int row;
  int first_column;
  int last_column;
  int foreground;
  int background = 0;
};

// An ornament: ☼ blinking on green, in its colour.
struct StatedOrnament {
  int row;
  int column;
  int colour;
};

struct StatedColours {
  std::vector<ColourRun> runs;
  std::vector<ColourArea> areas;
  // The tree: one cell in column 40 of its first row, two more in each row below; every cell
  // of it is an ornament listed here or ░ in light green on black.
  int tree_first_row = 0;  // 0: the design has no tree
  int tree_last_row = 0;
  std::vector<StatedOrnament> ornaments;
};

StatedColours WcTreeColours(std::string_view bbs_name, std::string_view count_text);
StatedColours WcGreetingColours(std::string_view bbs_name, std::string_view count_text);
StatedColours AnsiTreeColours(std::string_view bbs_name, std::string_view count_text);
StatedColours AnsiGreetingColours(std::string_view bbs_name, std::string_view count_text);

// A cell as a reader or a terminal shows it: glyph (UTF-8), PC colours, blink; `drawn` false
// for a cell that nothing was written to.
struct ShownCell {
  std::string glyph;
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool drawn = true;
};

// Every way in which the shown cells (row and column from 1) differ from the stated colours,
// one line each; empty when they agree.
std::vector<std::string> StatedColourDifferences(
    const StatedColours& stated, const std::function<ShownCell(int row, int column)>& shown);

}  // namespace yulira::testing
