#pragma once

#include <string>
#include <string_view>

#include "display/file_kind.h"

// A display file as a caller's terminal shows it, turned into what a sysop's terminal needs to
// show the same screen.
namespace yulira::display {

// The kind of a display file, told from its contents: the first colour code in it decides (Wc
// for an @XY@ code, @CLS@ or @PAUSE@, Ansi for an escape sequence, Plain for neither).
FileKind TellFileKind(std::string_view bytes);

// How the sysop's terminal takes glyphs.
enum class GlyphForm {
  Utf8,   // every code page 437 byte as the UTF-8 of the glyph the PC draws
  Cp437,  // a terminal set to code page 437: the bytes as they are
};

// What @PAUSE@ shows, where the board would wait for a key.
inline constexpr std::string_view kPauseMark = "[PAUSE]";

// The bytes that make the sysop's terminal show the file as a caller's terminal does: CR and LF
// as line ends, the other bytes as their glyphs, a WC!3.x file's codes as the colours, clears
// and pauses they stand for, and the escape sequences a board's terminal takes (colours, cursor
// moves, erases; an erase of the screen also homes the cursor, as a board's terminal does).
// Any other sequence is dropped, so a file cannot retitle, reprogram or answer for the
// terminal. The colours are reset at the end.
std::string ViewOfDisplayFile(std::string_view bytes, GlyphForm form);

}  // namespace yulira::display
