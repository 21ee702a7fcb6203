#pragma once

#include <string>
#include <string_view>

#include "display/file_kind.h"

// A display file as a caller's terminal shows it, turned into what a sysop's terminal needs to
// show the same screen.
namespace yulira::display {

// The kind of a display file. Its first bytes decide, whatever its name: a WC!3.x code (@CLS@,
// with which the program's own WC!3.x files begin, @PAUSE@ or @XY@) makes it WC!3.x, an escape
// sequence ANSI. Otherwise the name's extension, as boards name their screens (.BBS WC!3.x, .ANS
// ANSI, in any case); any other file is plain. A code further in is never looked for: a plain
// twin, which begins with a blank or a line end, carries the board's name as it is, and a name
// may hold what looks like a code.
FileKind TellFileKind(std::string_view file_name, std::string_view bytes);

// How the sysop's terminal takes glyphs.
enum class GlyphForm {
  Utf8,   // every code page 437 byte as the UTF-8 of the glyph the PC draws
  Cp437,  // a terminal set to code page 437: the bytes as they are
};

// The sysop's terminal: its glyphs, and whether it moves to the next row by itself once a glyph
// fills the last column, as a board's terminal does (the Windows console, a BBS terminal), or
// waits for the next glyph (VT-style terminals).
struct ViewTerminal {
  GlyphForm form = GlyphForm::Utf8;
  bool wraps_at_full_row = false;
};

// The last column a row of a display file draws a glyph in, glyphs counted on past column 80 as
// if the screen went on (a cursor move, a TAB or a BS stops there); 0 for a row that draws none.
int LastColumnOfRow(std::string_view row, FileKind kind);

// What @PAUSE@ shows, where the board would wait for a key.
inline constexpr std::string_view kPauseMark = "[PAUSE]";

// The bytes that make the sysop's terminal show the file as a caller's terminal does: the
// control bytes a caller's terminal acts on as it acts on them (kCallerControls: CR and LF as
// line ends; TAB, BS and FF as cursor moves and a clear, BEL as nothing), the other bytes as
// their glyphs, a WC!3.x file's codes as the colours, clears and pauses they stand for, and the
// escape sequences a board's terminal takes (colours, cursor moves, erases; an erase of the
// screen also homes the cursor, as a board's terminal does).
// Any other sequence is dropped, so a file cannot retitle, reprogram or answer for the
// terminal. A row that fills column 80 is followed by the empty row a board's terminal adds.
// Only a WC!3.x file's @-codes are read as codes. The colours are reset at the end.
std::string ViewOfDisplayFile(std::string_view bytes, FileKind kind, ViewTerminal terminal);

}  // namespace yulira::display
