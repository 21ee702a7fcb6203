/*
 * Checks how a board name typed as bytes becomes code page 437 bytes, with one table of names run
 * through a single loop. Each typed name goes to BoardNameInCp437, and the result goes with the
 * same typed text to Cp437Of, whose bytes are compared. The rows fall into three groups: valid
 * UTF-8 is converted character by character, a name with any invalid byte comes out exactly as
 * typed, and characters that draw nothing vanish.
 */
#include "display/board_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yulira::display {
namespace {

using namespace std::string_literals;

// The expected bytes are written out by hand from the PC's code page 437 chart, not taken from
// the program's table.
TEST(BoardNameInCp437, GivesOneCodePage437ByteACharacter) {
  const struct {
    const char* name;
    // Literals are split where a letter from A to F follows an escape, since "\x96BBS" would be
    // read as one longer hex number. The row with byte 0x00 needs the s suffix, or the string
    // would end at the A.
    std::string typed;
    std::string written;
    std::vector<char32_t> without_form;
  } cases[] = {
      {"ASCII", "Test Board BBS", "Test Board BBS", {}},
      {"é and ë", "Caf\xC3\xA9 No\xC3\xABl BBS", "Caf\x82 No\x89l BBS", {}},
      {"ö and Ö",
       "Bj\xC3\xB6rn \xC3\x96"
       "BBS",
       "Bj\x94rn \x99"
       "BBS",
       {}},
      {"ñ", "Se\xC3\xB1or", "Se\xA4or", {}},
      {"½", "\xC2\xBD Price", "\xAB Price", {}},
      {"box drawing",
       "\xE2\x95\x94\xE2\x95\x90 Box \xE2\x95\x90\xE2\x95\x97",
       "\xC9\xCD Box \xCD\xBB",
       {}},
      {"shades and blocks", "\xE2\x96\x91\xE2\x96\x93\xE2\x96\x88", "\xB0\xB2\xDB", {}},
      {"a no-break space",
       "A\xC2\xA0"
       "B",
       "A\xFF"
       "B",
       {}},
      {"the euro sign", "Euro \xE2\x82\xAC BBS", "Euro ? BBS", {U'€'}},
      {"an emoji", "Xmas \xF0\x9F\x8E\x84 BBS", "Xmas ? BBS", {U'🎄'}},
      {"each missing character named once, in order",
       "\xF0\x9F\x8E\x84\xE2\x82\xAC\xF0\x9F\x8E\x84\xC3\xA9",
       "???\x82",
       {U'🎄', U'€'}},
      // Their glyphs sit on control bytes (ESC, CR, LF, DEL): a terminal would obey them.
      {"glyphs of control bytes",
       "\xE2\x86\x90\xE2\x99\xAA\xE2\x97\x99\xE2\x8C\x82\xC2\xA7",
       "?????",
       {U'←', U'♪', U'◙', U'⌂', U'§'}},
      {"control bytes of a quoted name pass", "A\r\nB\t\xC3\xA9", "A\r\nB\t\x82", {}},
      {"Latin-1, not UTF-8", "Caf\xE9 BBS", "Caf\xE9 BBS", {}},
      {"a code page 437 name from DOS",
       "Caf\x82 No\x89l \xB0\xDB BBS",
       "Caf\x82 No\x89l \xB0\xDB BBS",
       {}},
      {"one invalid byte keeps the whole name", "Caf\xC3\xA9 \xFF", "Caf\xC3\xA9 \xFF", {}},
      {"an overlong form keeps the name", "A\xC0\xAF", "A\xC0\xAF", {}},
      {"a byte 0x00", "A\0B"s, "A\0B"s, {}},
      // Characters that draw nothing take no column and become no '?'.
      {"a byte-order mark mid-name, zero-width space, joiners",
       "Caf\xC3\xA9\xEF\xBB\xBF No\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D"
       "el",
       "Caf\x82 Noel",
       {}},
      {"direction marks, soft hyphen, word joiner, a tag",
       "\xE2\x80\x8E"
       "A\xC2\xAD"
       "B\xE2\x81\xA0"
       "C\xE2\x80\xAE\xF3\xA0\x80\x81",
       "ABC",
       {}},
      {"a name of nothing but invisible characters", "\xE2\x80\x8B\xEF\xBB\xBF", "", {}},
      {"empty", "", "", {}},
  };
  for (const auto& c : cases) {
    const BoardName converted = BoardNameInCp437(c.typed);
    EXPECT_EQ(Cp437Of(converted, c.typed), c.written) << c.name;
    // The bytes alone cannot tell which character a '?' replaced, so the list is compared as well.
    EXPECT_EQ(converted.without_cp437_form, c.without_form) << c.name;
  }
}

}  // namespace
}  // namespace yulira::display
