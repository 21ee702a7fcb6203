/*
 * Turns the bytes of display files into grids of character cells that tests can measure. SplitRows
 * cuts a file into rows; ReadWcRows and ReadAnsiRows then walk each row with a column counted from
 * 1 and a colour state that outlives the row, and both put their cells down through Draw. ShapeOf
 * and GlyphsOf take finished rows of such a picture. StripAnsiRow and Cp437ToUtf8 work on raw
 * bytes instead and build no cells.
 */
#include "picture.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <regex>

#include "pc_colour.h"

namespace yulira::testing {
namespace {

// Gives -1 for lower-case digits too, so ReadWcRows draws "@0a@" as four ordinary glyphs instead
// of taking it as a colour code.
int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The lead byte holds the highest bits and each byte after it six more. U+2588 takes the
// three-byte branch: 0x2588 >> 12 is 2, giving E2; the middle six bits are 0x16, giving 96; the
// last six are 0x08, giving 88.
void AppendUtf8(std::string& text, char32_t code_point) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code_point < 0x80) {
    text += byte(code_point);
  } else if (code_point < 0x800) {
    text += byte(0xC0 | (code_point >> 6));
    text += byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += byte(0xE0 | (code_point >> 12));
    text += byte(0x80 | ((code_point >> 6) & 0x3F));
    text += byte(0x80 | (code_point & 0x3F));
  } else {
    text += byte(0xF0 | (code_point >> 18));
    text += byte(0x80 | ((code_point >> 12) & 0x3F));
    text += byte(0x80 | ((code_point >> 6) & 0x3F));
    text += byte(0x80 | (code_point & 0x3F));
  }
}

// Grows the row only as far as the column asked for, so cells that a cursor move jumped over keep
// their defaults, with `written` false. A second draw in the same column replaces the whole cell.
// Columns start at 1: a 0 would wrap round in `column - 1`.
void Draw(std::vector<PictureCell>& row, size_t column, PictureCell cell) {
  if (row.size() < column) row.resize(column);
  cell.written = true;
  row[column - 1] = cell;
}

}  // namespace

std::vector<std::string> SplitRows(std::string_view file) {
  std::vector<std::string> rows;
  size_t start = 0;
  // "a\r\nb\r\n" gives two rows, not three, because after the last CR LF `start` equals the size
  // and the loop ends. A last row without CR LF is kept as well, and an empty file gives no rows.
  while (start < file.size()) {
    const size_t end = file.find("\r\n", start);
    if (end == std::string_view::npos) {
      rows.emplace_back(file.substr(start));
      break;
    }
    rows.emplace_back(file.substr(start, end - start));
    start = end + 2;
  }
  return rows;
}

Picture ReadWcRows(const std::vector<std::string>& rows) {
  Picture picture;
  // Declared outside the row loop so that a colour code stays in force on the rows after it.
  PictureCell pen;
  for (const std::string& text : rows) {
    std::vector<PictureCell> row;
    size_t column = 1;
    for (size_t index = 0; index < text.size();) {
      if (text.compare(index, 5, "@CLS@") == 0) {
        index += 5;
      } else if (text.compare(index, 7, "@PAUSE@") == 0) {
        index += 7;
      } else if (text[index] == '@' && index + 3 < text.size() && text[index + 3] == '@' &&
                 HexDigit(text[index + 1]) >= 0 && HexDigit(text[index + 2]) >= 0) {
        // "@9F@" has background digit 9: the low three bits give colour 1 and the fourth bit gives
        // blinking, while F gives foreground 15. "@1F@" is the same without blinking.
        const int background = HexDigit(text[index + 1]);
        pen.foreground = HexDigit(text[index + 2]);
        pen.background = background & 7;
        pen.blink = background >= 8;
        index += 4;
      } else {
        // An '@' that opens none of the codes above ends up here and is drawn as a glyph.
        pen.glyph = text[index++];
        Draw(row, column++, pen);
      }
    }
    picture.push_back(row);
  }
  return picture;
}

Picture ReadAnsiRows(const std::vector<std::string>& rows) {
  Picture picture;
  // The colours are held as SGR indices and converted only when a cell is drawn, since bold may be
  // set before or after the colour it lightens. Like the pen in ReadWcRows, they carry over from
  // row to row.
  int foreground_index = 7;
  int background_index = 0;
  bool bold = false;
  bool blink = false;
  for (const std::string& text : rows) {
    std::vector<PictureCell> row;
    size_t column = 1;
    for (size_t index = 0; index < text.size();) {
      if (text[index] != '\x1b') {
        PictureCell cell;
        cell.glyph = text[index++];
        // With SGR 1 and 31 in force, index 1 becomes PC colour 4 and bold makes it 12. The 8 must
        // be added after the conversion, whose table has only eight entries.
        cell.foreground = PcColourOfSgrIndex(foreground_index) + (bold ? 8 : 0);
        cell.background = PcColourOfSgrIndex(background_index);
        cell.blink = blink;
        Draw(row, column++, cell);
        continue;
      }
      size_t end = index + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      const std::string parameters = text.substr(index + 2, end - index - 2);
      // When the parameters run up to the row's end there is no final byte; the '\0' then matches
      // no branch below, and `index` lands past the end, which finishes the row.
      const char final_byte = end < text.size() ? text[end] : '\0';
      index = end + 1;
      if (final_byte == 'C') {
        column += static_cast<size_t>(parameters.empty() ? 1 : std::atoi(parameters.c_str()));
      } else if (final_byte == 'D') {
        // Column 1 is the leftmost place, as Draw needs. After a blank and ESC[D the next glyph
        // lands on the blank's cell and replaces it.
        if (column > 1) --column;
      } else if (final_byte == 'm') {
        size_t start = 0;
        // The `<=` lets an empty parameter list through once: atoi of "" is 0, so ESC[m resets
        // like ESC[0m. For "1;33" the passes start at 0 and 2, and the next start, 5, is past the
        // size of 4.
        while (start <= parameters.size()) {
          const size_t stop = std::min(parameters.find(';', start), parameters.size());
          const int value = std::atoi(parameters.substr(start, stop - start).c_str());
          if (value == 0) {
            foreground_index = 7;
            background_index = 0;
            bold = false;
            blink = false;
          } else if (value == 1) {
            bold = true;
          } else if (value == 5) {
            blink = true;
          } else if (value >= 30 && value <= 37) {
            foreground_index = value - 30;
          } else if (value == 39) {
            foreground_index = 7;
          } else if (value >= 40 && value <= 47) {
            background_index = value - 40;
          }
          start = stop + 1;
        }
      }
    }
    picture.push_back(row);
  }
  return picture;
}

std::string StripAnsiRow(std::string_view row) {
  std::string text(row);
  // Must come before the last replacement, which would remove the ESC[D alone and leave the blank,
  // pushing the rest of the row one column to the right.
  text = std::regex_replace(text, std::regex(" \x1b\\[D"), "");
  std::string expanded;
  const std::regex forward("\x1b\\[([0-9]+)C");
  // Marks how far `text` has been copied; each match appends what lies between this point and
  // itself, then its blanks. "ab", ESC[3C and "c" become "ab   c".
  auto position = text.cbegin();
  for (std::sregex_iterator match(text.cbegin(), text.cend(), forward), end; match != end;
       ++match) {
    expanded.append(position, (*match)[0].first);
    expanded.append(static_cast<size_t>(std::stoi((*match)[1].str())), ' ');
    position = (*match)[0].second;
  }
  // The part after the last match, or the whole row if nothing matched.
  expanded.append(position, text.cend());
  return std::regex_replace(expanded, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

// A blank counts only when its background is other than 0, so a coloured bar widens the shape
// without adding a glyph. With 'A' in column 3 and a blue blank in column 5, the shape runs from 3
// to 5 and holds just 'A'. A row that shows nothing keeps both columns at 0.
RowShape ShapeOf(const std::vector<PictureCell>& row) {
  RowShape shape;
  for (int column = 1; column <= static_cast<int>(row.size()); ++column) {
    const PictureCell& cell = row[static_cast<size_t>(column - 1)];
    if (!cell.written || (cell.glyph == ' ' && cell.background == 0)) continue;
    if (shape.first_column == 0) shape.first_column = column;
    shape.last_column = column;
    if (cell.glyph != ' ') shape.glyphs.insert(cell.glyph);
  }
  return shape;
}

// Cells that were never drawn give their default blank, so character i of the result stands for
// column first + i. A `first` past the row's end gives an empty string.
std::string GlyphsOf(const std::vector<PictureCell>& row, size_t first) {
  std::string glyphs;
  for (size_t column = first; column <= row.size(); ++column) glyphs += row[column - 1].glyph;
  return glyphs;
}

}  // namespace yulira::testing

namespace yulira::testing {

std::string Cp437ToUtf8(std::string_view bytes) {
  // Written from the PC's code page 437 chart, not taken from the program's table.
  static constexpr struct {
    unsigned char byte;
    char32_t glyph;
  } kGlyphs[] = {
      {0x0F, U'☼'}, {0x9D, U'¥'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'},
      {0xDB, U'█'}, {0xDC, U'▄'}, {0xDD, U'▌'}, {0xDE, U'▐'}, {0xDF, U'▀'},
  };
  std::string text;
  for (const char byte : bytes) {
    // The cast matters where char is signed: the byte 0xDB would otherwise compare as -37 and
    // never equal the table's 219.
    const auto glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs), [&](const auto& entry) {
      return entry.byte == static_cast<unsigned char>(byte);
    });
    if (glyph == std::end(kGlyphs)) {
      text += byte;
    } else {
      AppendUtf8(text, glyph->glyph);
    }
  }
  return text;
}

}  // namespace yulira::testing
