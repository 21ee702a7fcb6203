#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// Readers that turn display file rows into the character cells a caller's screen shows, so that
// tests can check columns and colours instead of comparing with a copy of the template.
namespace yulira::testing {

struct PictureCell {
  char glyph = ' ';  // the code page 437 byte
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool written = false;  // false: never drawn (skipped by a cursor move, or past the row's end)
};

// One vector of cells per file row; rows are as long as their last drawn cell.
using Picture = std::vector<std::vector<PictureCell>>;

// The rows of a file, split at CR LF; the last row's CR LF ends the file.
std::vector<std::string> SplitRows(std::string_view file);

// WC!3.x: "@XY@" (two capital hex digits) sets background X (blinking when 8 to F) and
// foreground Y for what follows, across row ends; "@CLS@" and "@PAUSE@" take no cell.
Picture ReadWcRows(const std::vector<std::string>& rows);

// ANSI: ESC[nC moves right, ESC[D left, ESC[2J erases, SGR 0/1/5/30-37/39/40-47 as a DOS
// console shows them (bold gives the light form of the foreground).
Picture ReadAnsiRows(const std::vector<std::string>& rows);

// The plain twin of an ANSI row: an ornament's blank and the ESC[D after it removed, every
// ESC[nC made n blanks, every other sequence removed.
std::string StripAnsiRow(std::string_view row);

// The cell at a row and column, both counted from 1.
inline const PictureCell& At(const Picture& picture, int row, int column) {
  return picture.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
}

// What a picture row covers: its first and last cell that shows a glyph or a coloured background,
// and the glyphs other than blanks that it draws.
struct RowShape {
  int first_column = 0;
  int last_column = 0;
  std::set<char> glyphs;
};
RowShape ShapeOf(const std::vector<PictureCell>& row);

// The glyphs of a picture row from column `first` (1-based) up to its end.
std::string GlyphsOf(const std::vector<PictureCell>& row, size_t first = 1);

}  // namespace yulira::testing

namespace yulira::testing {

// Code page 437 bytes as UTF-8 for a terminal emulator, for the characters the templates use:
// the block and shade characters, ¥, and 0x0F as ☼ (decoders that treat it as a control byte
// would drop it). The escape byte and every other byte pass unchanged.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace yulira::testing
