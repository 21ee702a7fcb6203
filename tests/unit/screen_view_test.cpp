#include "display/screen_view.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::display {
namespace {

TEST(TellFileKind, TheFirstColourCodeDecides) {
  const struct {
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {"@CLS@\r\nhello", FileKind::Wc},
      {"name @0F@ row", FileKind::Wc},
      {"@PAUSE@", FileKind::Wc},
      {"\x1b[2J\r\nhello", FileKind::Ansi},
      {"\x1b[0m then a name with @0F@ in it", FileKind::Ansi},
      {"@1E@ then \x1b[0m", FileKind::Wc},
      {"mail sysop@board.example, @ not a code, @0G@", FileKind::Plain},
      {"Home@Port @0c@ BBS: small hex digits make no code", FileKind::Plain},
      {"\x1b]0;a title is no colour code\x07", FileKind::Plain},
      {"", FileKind::Plain},
  };
  for (const auto& c : cases) EXPECT_EQ(TellFileKind(c.bytes), c.kind) << c.bytes;
}

TEST(TellFileKind, TheNamesExtensionDecidesBeforeTheContents) {
  const std::string wc_content = "@CLS@\r\nhello";
  const std::string plain_with_code = "\r\n     Home@Port @0C@ BBS\r\n";
  const struct {
    const char* name;
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {"/srv/bbs/disp/xmas.asc", plain_with_code, FileKind::Plain},
      {"XMAS.ASC", plain_with_code, FileKind::Plain},
      {"xmas.txt", wc_content, FileKind::Plain},
      {"xmas.Bbs", "no code at all", FileKind::Wc},
      {"C:\\WC\\DISP\\XMAS.ANS", wc_content, FileKind::Ansi},
      // Any other name: the contents decide.
      {"xmas.scr", plain_with_code, FileKind::Wc},
      {"xmas", "\x1b[0m", FileKind::Ansi},
      {"disp.bbs/xmas", wc_content, FileKind::Wc},
      {"disp.asc/xmas", "\x1b[0m", FileKind::Ansi},
      {"xmas.", "plain", FileKind::Plain},
  };
  for (const auto& c : cases) EXPECT_EQ(TellFileKind(c.name, c.bytes), c.kind) << c.name;
}

// A board's terminal moves on once a glyph fills column 80; a VT-style terminal is told to.
TEST(ViewOfDisplayFile, ARowThatFillsColumn80IsFollowedByAnEmptyRow) {
  const std::string full(80, 'x');
  const std::string reset = "\x1b[0m";
  const struct {
    const char* name;
    std::string bytes;
    FileKind kind;
    bool wraps_at_full_row;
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
    std::string bytes;
    GlyphForm form;
    std::string view;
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
      {"an ANSI file's @-text is text", "\x1b[0m@0F@", GlyphForm::Utf8, "\x1b[0m@0F@"},
      {"an erase of the screen homes the cursor", "\x1b[2Jx", GlyphForm::Utf8, "\x1b[2J\x1b[Hx"},
      {"colours, moves and line erases pass", "\x1b[0;1;31m\x1b[5C\x1b[2;3H\x1b[K\x1b[s\x1b[u",
       GlyphForm::Utf8, "\x1b[0;1;31m\x1b[5C\x1b[2;3H\x1b[K\x1b[s\x1b[u"},
      {"a query would make the terminal answer", "a\x1b[6nb", GlyphForm::Utf8, "ab"},
      {"private modes are dropped", "\x1b[?1049h\x1b[?25l", GlyphForm::Utf8, ""},
      {"a title change loses its escape", "\x1b]0;t\x07", GlyphForm::Utf8, "]0;t•"},
      {"a sequence cut off at the end", "x\x1b[1;3", GlyphForm::Utf8, "x"},
      {"a lone escape at the end", "x\x1b", GlyphForm::Utf8, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewOfDisplayFile(c.bytes, TellFileKind(c.bytes), {c.form, false}), c.view + reset)
        << c.name;
  }
}

}  // namespace
}  // namespace yulira::display
