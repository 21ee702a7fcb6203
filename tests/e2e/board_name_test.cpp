// The board's name through the real program: a name typed in UTF-8 reaches the display files as
// code page 437, one byte a character, in every file and design that shows it; any other name
// is written byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"
#include "run_program.h"
#include "utf16_text.h"

namespace yulira::testing {
namespace {

using namespace std::string_literals;

// A reviewed golden file with the board's name it was written for replaced.
std::string GoldenNamed(const std::string& golden, const std::string& name) {
  std::string text = Golden(golden);
  const std::string reviewed_name = "Test Board BBS";
  const size_t at = text.find(reviewed_name);
  EXPECT_NE(at, std::string::npos) << golden;
  if (at != std::string::npos) text.replace(at, reviewed_name.size(), name);
  return text;
}

enum class Saved { AsBytes, AsUtf16LittleEndian, AsUtf16BigEndian };

std::string SavedText(const std::string& text, Saved saved) {
  if (saved == Saved::AsBytes) return text;
  return Utf16(text, saved == Saved::AsUtf16LittleEndian);
}

class BoardName : public DisplayDirTest {
 protected:
  // Both formats on both designs' days; every file that names the board must equal its
  // reviewed golden file with `written` in the name's place.
  void ExpectWrittenAs(const std::string& typed, const std::string& written,
                       const std::string& what, Saved saved = Saved::AsBytes) {
    WriteFileBytes(dir / "wc.cfg", SavedText(typed + "\r\nWC\r\nxmas.bbs\r\n\r\n", saved));
    WriteFileBytes(dir / "ansi.cfg", SavedText(typed + "\r\n\r\nxmas.ans\r\nxmas.asc\r\n", saved));
    for (const auto& [day, design] :
         {std::pair{kTreeDay, "tree-17"}, {kGreetingDay, "greeting-4"}}) {
      EXPECT_EQ(Run(day, "", "wc.cfg").exit_status, 0) << what;
      EXPECT_EQ(Run(day, "", "ansi.cfg").exit_status, 0) << what;
      EXPECT_EQ(File("xmas.bbs"), GoldenNamed("wc-" + std::string(design) + ".bbs", written))
          << what << ", " << design;
      EXPECT_EQ(File("xmas.ans"), GoldenNamed("ansi-" + std::string(design) + ".ans", written))
          << what << ", " << design;
    }
    // Only the tree's plain twin names the board.
    EXPECT_EQ(File("xmas.asc"), Golden("plain-greeting-4.asc")) << what;
    EXPECT_EQ(Run(kTreeDay, "", "ansi.cfg").exit_status, 0) << what;
    EXPECT_EQ(File("xmas.asc"), GoldenNamed("plain-tree-17.asc", written)) << what;
  }
};

// The expected bytes are written out from the PC's code page 437 chart.
TEST_F(BoardName, IsWrittenInCodePage437WhenTypedInUtf8AndAsItIsOtherwise) {
  const struct {
    const char* what;
    std::string typed;
    std::string written;
  } cases[] = {
      {"é and ë", "Caf\xC3\xA9 No\xC3\xABl BBS", "Caf\x82 No\x89l BBS"},
      {"ö", "Bj\xC3\xB6rn's BBS", "Bj\x94rn's BBS"},
      {"ñ", "El Se\xC3\xB1or BBS", "El Se\xA4or BBS"},
      {"½", "\xC2\xBD Price BBS", "\xAB Price BBS"},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90 Box BBS \xE2\x95\x90\xE2\x95\x97",
       "\xC9\xCD Box BBS \xCD\xBB"},
      {"the euro sign", "Euro \xE2\x82\xAC BBS", "Euro ? BBS"},
      {"an emoji", "Xmas \xF0\x9F\x8E\x84 BBS", "Xmas ? BBS"},
      {"invalid UTF-8 (Latin-1)", "Caf\xE9 No\xEBl BBS", "Caf\xE9 No\xEBl BBS"},
      {"a code page 437 name from DOS", "Caf\x82 No\x89l \xB1 BBS", "Caf\x82 No\x89l \xB1 BBS"},
      // Characters that draw nothing take no column: the reviewed name's files exactly.
      {"zero-width space, byte-order mark, joiner",
       "Test\xE2\x80\x8B Board\xEF\xBB\xBF BBS\xE2\x80\x8D", "Test Board BBS"},
      // A flag's tag characters, U+E0067 U+E0062, then the cancel tag, U+E007F, that ends them.
      {"tag characters and the cancel tag",
       "Flag\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xBF BBS", "Flag BBS"},
      {"a direction mark and a soft hyphen beside é",
       "\xE2\x80\x8F"
       "Caf\xC3\xA9\xC2\xAD BBS",
       "Caf\x82 BBS"},
  };
  for (const auto& c : cases) ExpectWrittenAs(c.typed, c.written, c.what);
}

// Notepad's "Unicode" and "Unicode big endian": the text they hold, as saved in UTF-8.
TEST_F(BoardName, AConfigurationSavedAsUtf16IsReadAsTheTextItHolds) {
  const struct {
    const char* what;
    std::string typed;
    std::string written;
  } cases[] = {
      {"ASCII", "Test Board BBS", "Test Board BBS"},
      {"quoted", "\"Joe, the Board\"", "Joe, the Board"},
      {"é and ë", "Caf\xC3\xA9 No\xC3\xABl BBS", "Caf\x82 No\x89l BBS"},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90 Box BBS", "\xC9\xCD Box BBS"},
      {"an emoji, a pair of code units", "Xmas \xF0\x9F\x8E\x84 BBS", "Xmas ? BBS"},
  };
  for (const auto& c : cases) {
    ExpectWrittenAs(c.typed, c.written, c.what, Saved::AsUtf16LittleEndian);
    ExpectWrittenAs(c.typed, c.written, c.what, Saved::AsUtf16BigEndian);
  }
  // A surrogate without its partner is no character: it becomes one that code page 437 lacks.
  const std::string lone_surrogate = "\x00\xD8"s;
  WriteFileBytes(dir / "wc.cfg",
                 Utf16("A") + lone_surrogate + Utf16("B\r\nWC\r\nx.bbs\r\n\r\n").substr(2));
  ASSERT_EQ(Run(kTreeDay, "", "wc.cfg").exit_status, 0);
  EXPECT_EQ(File("x.bbs"), GoldenNamed("wc-tree-17.bbs", "A?B"));
}

// "Café Noël BBS" takes the columns "Cafe Noel BBS" takes: each file is the ASCII name's file
// with two bytes changed.
TEST_F(BoardName, TypedInUtf8IsLaidOutAsAnAsciiNameOfItsLength) {
  const std::string ascii = "Cafe Noel BBS";
  const std::string cp437 = "Caf\x82 No\x89l BBS";
  for (const auto& [day, files] : {std::pair{kTreeDay, 3}, {kGreetingDay, 2}}) {
    Configure(ascii, "", "xmas.ans", "xmas.asc");
    ASSERT_EQ(Run(day).exit_status, 0);
    Configure(ascii, "WC", "xmas.bbs", "");
    ASSERT_EQ(Run(day).exit_status, 0);
    const std::string ascii_files[] = {File("xmas.bbs"), File("xmas.ans"), File("xmas.asc")};
    Configure("Caf\xC3\xA9 No\xC3\xABl BBS", "", "xmas.ans", "xmas.asc");
    ASSERT_EQ(Run(day).exit_status, 0);
    Configure("Caf\xC3\xA9 No\xC3\xABl BBS", "WC", "xmas.bbs", "");
    ASSERT_EQ(Run(day).exit_status, 0);
    const std::string utf8_files[] = {File("xmas.bbs"), File("xmas.ans"), File("xmas.asc")};
    for (int file = 0; file < files; ++file) {
      std::string expected = ascii_files[file];
      const size_t at = expected.find(ascii);
      ASSERT_NE(at, std::string::npos) << day << " file " << file;
      expected.replace(at, ascii.size(), cp437);
      EXPECT_EQ(utf8_files[file], expected) << day << " file " << file;
      EXPECT_EQ(utf8_files[file].size(), ascii_files[file].size()) << day << " file " << file;
    }
  }
}

}  // namespace
}  // namespace yulira::testing
