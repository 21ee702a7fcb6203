#pragma once

#include <string>
#include <string_view>

#include "display/file_kind.h"

// A display file as a caller's terminal shows it, turned into what a sysop's terminal needs to
// show the same screen.
namespace yulira::display {

// The kind of a display file, told from its contents: the first colour code in it decides (Wc
// for an @XY@ code of capital hex digits, @CLS@ or @PAUSE@, Ansi for an escape sequence, Plain
// for neither).
FileKind TellFileKind(std::string_view bytes);

// The kind by the name's extension, as boards name their screens (.BBS WC!3.x, .ANS ANSI, .ASC
// and .TXT plain, in any case), and by the contents for any other name: a plain twin shows the
// board's name as it is, and a name may hold what looks like a colour code.
FileKind TellFileKind(std::string_view file_name, std::string_view bytes);

// How the sysop's terminal takes glyphs.
enum class GlyphForm {
  Utf8,   // every code page 437 byte as the UTF-8 of the glyph the PC draws
  Cp437,  // a terminal set to code page 437: the bytes as they are
};

// The sysop's terminal: its glyphs, and whether it moves to the next row by itself once a glyph
// fills the last column, as a board's terminal does (the Windows console), or waits for the next
// glyph (VT-style terminals).
struct ViewTerminal {
  GlyphForm form = GlyphForm::Utf8;
  bool wraps_at_full_row = false;
};

// The last column a row of a display file draws a glyph in, glyphs counted on past column 80 as
// if the screen went on (a cursor move stops there); 0 for a row that draws none.
int LastColumnOfRow(std::string_view row, FileKind kind);

// What @PAUSE@ shows, where the board would wait for a key.
inline constexpr std::string_view kPauseMark = "[PAUSE]";

// The bytes that make the sysop's terminal show the file as a caller's terminal does: CR and LF
// as line ends, the other bytes as their glyphs, a WC!3.x file's codes as the colours, clears
// and pauses they stand for, and the escape sequences a board's terminal takes (colours, cursor
// moves, erases; an erase of the screen also homes the cursor, as a board's terminal does).
// Any other sequence is dropped, so a file cannot retitle, reprogram or answer for the
// terminal. A row that fills column 80 is followed by the empty row a board's terminal adds.
// Only a WC!3.x file's @-codes are read as codes. The colours are reset at the end.
std::string ViewOfDisplayFile(std::string_view bytes, FileKind kind, ViewTerminal terminal);

}  // namespace yulira::display
