// The board's name through the real program: a name typed in UTF-8 reaches the display files as
// code page 437, one byte a character, in every file and design that shows it; any other name
// is written byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"
#include "run_program.h"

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

// A configuration's text as an editor saves it as UTF-16 (Notepad's "Unicode"): a byte-order
// mark, then each byte of the text as a code unit.
std::string Utf16(const std::string& text, bool little_endian) {
  std::string saved = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char byte : text)
    saved += little_endian ? std::string{byte, '\0'} : std::string{'\0', byte};
  return saved;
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

// Notepad's "Unicode" and "Unicode big endian": the same text, the same files.
TEST_F(BoardName, AConfigurationSavedAsUtf16IsReadAsTheAsciiTextItHolds) {
  ExpectWrittenAs("Test Board BBS", "Test Board BBS", "UTF-16 LE", Saved::AsUtf16LittleEndian);
  ExpectWrittenAs("Test Board BBS", "Test Board BBS", "UTF-16 BE", Saved::AsUtf16BigEndian);
  ExpectWrittenAs("\"Joe, the Board\"", "Joe, the Board", "UTF-16 LE, quoted",
                  Saved::AsUtf16LittleEndian);
  // A character beyond ASCII is not narrowed to some byte: the run stops, and says why.
  WriteFileBytes(dir / "wc.cfg",
                 "\xFF\xFE"
                 "C\0a\0f\0\xE9\0\r\0\n\0W\0C\0\r\0\n\0x\0\r\0\n\0\r\0\n\0"s);
  const RunResult result = Run(kTreeDay, "", "wc.cfg");
  ExpectReason(result, 75,
               "the command line: wc.cfg: is saved as UTF-16 and holds a character beyond ASCII "
               "(U+00E9), which the run cannot read: save it as UTF-8");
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
