/*
 * Pins down how the bytes of a bulletin-board display file are sorted into a kind and turned into
 * a string for the sysop's terminal. Tables of literal bytes go to TellFileKind, ViewOfDisplayFile
 * and LastColumnOfRow, and the results are compared exactly. The kind settles whether @-codes are
 * read, and the view's options settle the glyph form and who moves on after column 80. Much rests
 * on column counting: a tab, move or glyph counted wrongly shows up as a missing or extra line
 * end.
 */
#include "display/screen_view.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::display {
namespace {

// The program's own files begin with @CLS@ (WC!3.x), an escape sequence (ANSI), or a blank or a
// line end (the plain twin), whatever the configuration names them.
TEST(TellFileKind, TheFirstBytesDecideThenTheNamesExtension) {
  const std::string wc_tree = "@CLS@\r\n     @0C@Home BBS\r\n";
  const std::string wc_other = "@1E@Welcome\r\n";
  // The @0C@ further in must not make this Wc: the escape sequence at the very start has already
  // settled the kind, whether the name ends in .bbs or .asc.
  const std::string ansi = "\x1b[39m\x1b[14C@0C@ in a name\r\n";
  const std::string plain_with_code = "\r\n     Home@Port @0C@ BBS\r\n";
  // Leading blanks leave the choice to the name, so these same bytes are Ansi as xmas.ans and
  // Plain as xmas.txt.
  const std::string plain_greeting = "      \xdc\xdb\xdb\r\n     Merry Christmas\r\n";
  const struct {
    // May be a whole path with either separator. Only a dot in the last part starts an extension:
    // C:\WC\DISP\XMAS.BBS gives Wc, while disp.bbs/xmas has none and stays Plain.
    const char* name;
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {"xmas.bbs", wc_tree, FileKind::Wc},
      {"xmas.txt", wc_tree, FileKind::Wc},
      {"XMAS.ANS", wc_tree, FileKind::Wc},
      {"xmas", wc_other, FileKind::Wc},
      {"xmas.asc", "@PAUSE@", FileKind::Wc},
      {"xmas.bbs", ansi, FileKind::Ansi},
      {"xmas.asc", ansi, FileKind::Ansi},
      {"xmas", "\x1b[2J", FileKind::Ansi},
      {"xmas.asc", plain_with_code, FileKind::Plain},
      {"xmas", plain_with_code, FileKind::Plain},
      {"xmas.scr", plain_with_code, FileKind::Plain},
      {"xmas.ans", plain_greeting, FileKind::Ansi},
      {"xmas.txt", plain_greeting, FileKind::Plain},
      // What the first bytes do not tell, the name's extension does, in any case.
      {"C:\\WC\\DISP\\XMAS.BBS", "Welcome @0F@ home", FileKind::Wc},
      {"/srv/bbs/disp/xmas.Bbs", "no code at all", FileKind::Wc},
      {"disp.bbs/xmas", "Welcome @0F@ home", FileKind::Plain},
      {"xmas.", "plain", FileKind::Plain},
      // No code at the start: an @ or escape byte that starts none tells nothing.
      {"xmas", "@0c@ small hex digits make no code", FileKind::Plain},
      {"xmas", "@ sysop@board.example", FileKind::Plain},
      {"xmas", "\x1b]0;a title is no colour code\x07", FileKind::Plain},
      {"xmas", "", FileKind::Plain},
  };
  for (const auto& c : cases) {
    // Several rows share a name, so the message needs the bytes as well to tell which one failed.
    EXPECT_EQ(TellFileKind(c.name, c.bytes), c.kind) << c.name << ": " << c.bytes;
  }
}

// A board's terminal moves on once a glyph fills column 80; a VT-style terminal is told to.
TEST(ViewOfDisplayFile, ARowThatFillsColumn80IsFollowedByAnEmptyRow) {
  // Exactly one full row. substr(1) leaves 79 glyphs, one short of the wrap, and substr(10) leaves
  // 70, so 70 and 79 around @CLS@ would wrap if the clear did not restart the count.
  const std::string full(80, 'x');
  const std::string reset = "\x1b[0m";
  const struct {
    const char* name;
    std::string bytes;
    FileKind kind;
    // False makes the view add a line end right after glyph 80, and the file's own line end then
    // leaves an empty row. True means the terminal does that itself, so the bytes pass unchanged.
    bool wraps_at_full_row;
    // Moves and glyphs share one count that stops at 80. For \x1b[79C\x1b[2Dabcd the cursor goes
    // from column 1 to 80, back to 78, and a, b, c fill 78 to 80; the break falls before d.
    std::string view;
  } cases[] = {
      {"80 glyphs", full + "\r\nb", FileKind::Plain, false, full + "\r\n\r\nb"},
      {"79 glyphs", full.substr(1) + "\r\nb", FileKind::Plain, false, full.substr(1) + "\r\nb"},
      {"a terminal that moves on itself", full + "\r\n", FileKind::Plain, true, full + "\r\n"},
      {"81 glyphs go on in the next row", full + "y", FileKind::Plain, false, full + "\r\ny"},
      {"a code takes no column", "@0F@" + full.substr(1) + "\r\n", FileKind::Wc, false,
       "\x1b[0;1;37;40m" + full.substr(1) + "\r\n"},
      {"@CLS@ starts at column 1", full.substr(10) + "@CLS@" + full.substr(1), FileKind::Wc, false,
       full.substr(10) + "\x1b[2J\x1b[H" + full.substr(1)},
      {"a move right counts", "\x1b[78Cab", FileKind::Ansi, false, "\x1b[78Cab\r\n"},
      {"a move stops at the edge", "\x1b[99Ca", FileKind::Ansi, false, "\x1b[99Ca\r\n"},
      {"a move left counts", "\x1b[79C\x1b[2Dabcd", FileKind::Ansi, false,
       "\x1b[79C\x1b[2Dabc\r\nd"},
      {"a cursor place counts", "\x1b[3;80Ha", FileKind::Ansi, false, "\x1b[3;80Ha\r\n"},
      {"a carriage return starts again", "\x1b[70Cab\rcd", FileKind::Ansi, false, "\x1b[70Cab\rcd"},
      {"a dropped sequence moves nothing", "\x1b[?79C" + full.substr(1), FileKind::Ansi, false,
       full.substr(1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewOfDisplayFile(c.bytes, c.kind, {GlyphForm::Utf8, c.wraps_at_full_row}),
              c.view + reset)
        << c.name;
  }
}

// What a caller's terminal does with each, as the sysop's terminal must be told to do it.
TEST(ViewOfDisplayFile, ShowsWhatTheBoardsTerminalShows) {
  const std::string reset = "\x1b[0m";
  const struct {
    const char* name;
    // Unwanted escapes go in two ways: a bracket sequence, complete or cut off, vanishes whole,
    // while an escape that starts none loses just its own byte, which is why ]0;t stays as text.
    std::string bytes;
    GlyphForm form;
    // Colour digits need their bits turned round, as the PC counts blue as 1 and red as 4 but ANSI
    // the reverse. @CF@: C is 8+4, blink and red background 41; F is 8+7, bold and white 37. The
    // leading 0 ends whatever blink or bold came before.
    std::string view;
    FileKind kind = FileKind::Wc;  // the codes are read; an escape sequence acts in every kind
  } cases[] = {
      {"line ends stay", "a\r\nb\n", GlyphForm::Utf8, "a\r\nb\n"},
      {"the ornament and controls as the PC draws them", "\x0f\x01\x1a\x7f", GlyphForm::Utf8,
       "☼☺→⌂"},
      {"box drawing, shades and accents", "\xc9\xcd\xbb\xb0\xdb\x9d\x82", GlyphForm::Utf8,
       "╔═╗░█¥é"},
      {"a code page 437 terminal gets the bytes", "\x0f\xb0\x9d", GlyphForm::Cp437, "\x0f\xb0\x9d"},
      {"@XY@: background X, foreground Y", "@17@x", GlyphForm::Utf8, "\x1b[0;37;44mx"},
      {"a bright foreground from 8", "@0E@x", GlyphForm::Utf8, "\x1b[0;1;33;40mx"},
      {"blinking from background 8", "@CF@x", GlyphForm::Utf8, "\x1b[0;1;5;37;41mx"},
      {"small hex digits are text, as boards read them", "@4e@x", GlyphForm::Utf8, "@4e@x"},
      {"@CLS@ clears and homes", "@CLS@x", GlyphForm::Utf8, "\x1b[2J\x1b[Hx"},
      {"@PAUSE@ is marked", "a@PAUSE@", GlyphForm::Utf8, "a[PAUSE]"},
      {"codes turned on a code page 437 terminal too", "@0F@\x0f", GlyphForm::Cp437,
       "\x1b[0;1;37;40m\x0f"},
      {"an @ that is no code stays", "@0F@a@b@@", GlyphForm::Utf8, "\x1b[0;1;37;40ma@b@@"},
      {"an ANSI file's @-text is text", "\x1b[0m@0F@", GlyphForm::Utf8, "\x1b[0m@0F@",
       FileKind::Ansi},
      {"an erase of the screen homes the cursor", "\x1b[2Jx", GlyphForm::Utf8, "\x1b[2J\x1b[Hx"},
      {"colours, moves and line erases pass", "\x1b[0;1;31m\x1b[5C\x1b[2;3H\x1b[K\x1b[s\x1b[u",
       GlyphForm::Utf8, "\x1b[0;1;31m\x1b[5C\x1b[2;3H\x1b[K\x1b[s\x1b[u"},
      {"a query would make the terminal answer", "a\x1b[6nb", GlyphForm::Utf8, "ab"},
      {"private modes are dropped", "\x1b[?1049h\x1b[?25l", GlyphForm::Utf8, ""},
      {"a title change loses its escape, and its BEL only rings", "\x1b]0;t\x07", GlyphForm::Utf8,
       "]0;t"},
      {"a sequence cut off at the end", "x\x1b[1;3", GlyphForm::Utf8, "x"},
      {"a lone escape at the end", "x\x1b", GlyphForm::Utf8, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewOfDisplayFile(c.bytes, c.kind, {c.form, false}), c.view + reset) << c.name;
  }
}

// TAB, BS, BEL and FF do on the sysop's terminal what they do on a caller's, told as moves and
// a clear; the columns they move count for the full row.
TEST(ViewOfDisplayFile, ControlBytesActAsOnACallersTerminal) {
  const std::string reset = "\x1b[0m";
  // What is left of a row after one TAB: 8 columns moved and 72 glyphs make 80, so the break is
  // due.
  const std::string glyphs(72, 'x');
  const struct {
    const char* name;
    // The one-letter escapes end after their letter, so "a\ab" is a, BEL, b; a hex escape would
    // swallow the b as another digit.
    std::string bytes;
    // Tab stops lie at 9, 17 and so on. After 74 glyphs the cursor is at 75 and the next stop
    // would be 81, so it moves 5 to column 80, where b fills the row.
    std::string view;
  } cases[] = {
      {"a TAB from column 1 goes to column 9", "a\tb", "a\x1b[7Cb"},
      {"from column 9 to 17", "12345678\tb", "12345678\x1b[8Cb"},
      {"after column 73 to column 80", std::string(74, 'x') + "\tb",
       std::string(74, 'x') + "\x1b[5Cb\r\n"},
      {"at column 80 nowhere", std::string(79, 'x') + "\t\tb", std::string(79, 'x') + "b\r\n"},
      {"a BS moves back one", "ab\bc", "ab\x1b[1Dc"},
      {"none from column 1", "\bc", "c"},
      {"a BEL draws nothing", "a\ab", "ab"},
      {"a FF clears and homes", "ab\fc", "ab\x1b[2J\x1b[Hc"},
      {"a TAB's columns fill the row", "\t" + glyphs + "\r\nb", "\x1b[8C" + glyphs + "\r\n\r\nb"},
      {"a BS's column is taken back", "x\b" + std::string(79, 'y') + "\r\n",
       "x\x1b[1D" + std::string(79, 'y') + "\r\n"},
      {"after a FF the row starts again", std::string(40, 'x') + "\f" + std::string(79, 'y'),
       std::string(40, 'x') + "\x1b[2J\x1b[H" + std::string(79, 'y')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewOfDisplayFile(c.bytes, FileKind::Plain, {GlyphForm::Utf8, false}), c.view + reset)
        << c.name;
  }
}

// The result is the rightmost column a glyph took, not where the cursor ends.
TEST(LastColumnOfRow, ControlBytesMoveAsOnACallersTerminal) {
  EXPECT_EQ(LastColumnOfRow("\tname", FileKind::Plain), 12);
  // The cursor ends at column 3, but the e in column 4 is still there.
  EXPECT_EQ(LastColumnOfRow("name\b\b", FileKind::Plain), 4);
  EXPECT_EQ(LastColumnOfRow("ab\bc", FileKind::Plain), 2);
  EXPECT_EQ(LastColumnOfRow("ab\ac", FileKind::Plain), 3);
  // The TAB goes from column 71 to the stop at 73, where y stands.
  EXPECT_EQ(LastColumnOfRow(std::string(70, 'x') + "\ty", FileKind::Plain), 73);
}

}  // namespace
}  // namespace yulira::display
