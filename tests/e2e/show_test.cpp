// yulira --show: a display file the program wrote, shown on a real terminal (tmux at 80x25),
// must look cell for cell as an independent rendering of the same file does, one that takes its
// glyphs and the board's reading of @XY@ codes from nowhere in the program
// (tests/e2e/render_display_file.py); the terminal keeps no colour of the file's afterwards; a
// terminal that is not UTF-8 gets the code page 437 bytes; and a file that is no screen ends in
// the error report.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "picture.h"
#include "run_program.h"
#include "screen.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRenderer = std::string(TESTS_DIR) + "/e2e/render_display_file.py";
// No screen is near a mebibyte: a file larger than that is refused as none.
constexpr size_t kLargestScreen = size_t{1} << 20;

class Show : public DisplayDirTest {
 protected:
  // The day's WC!3.x file (xmas.bbs) and ANSI pair (xmas.ans, xmas.asc), written by the program.
  void WriteTheDaysFiles(const std::string& date_time) {
    Configure("Test Board BBS", "WC", "xmas.bbs", "", "wc.cfg");
    Configure("Test Board BBS", "", "xmas.ans", "xmas.asc", "ansi.cfg");
    ASSERT_EQ(Run(date_time, "", "wc.cfg").exit_status, 0);
    ASSERT_EQ(Run(date_time, "", "ansi.cfg").exit_status, 0);
  }
  RunOptions ShowOptions(const std::string& file, const std::string& locale) {
    RunOptions options;
    options.arguments = {"--show", file};
    options.working_directory = dir.Path().string();
    options.command_prefix = "timeout -s KILL 10 env LC_ALL=" + locale;
    return options;
  }
  // After what a sysop's terminal showed before (`before`), and before what comes next.
  Screen Shown(const std::string& file, const std::string& before = "",
               const std::string& then = "") {
    return RunInTmux(before + YuliraCommandLine(ShowOptions(file, "C.UTF-8")) + then);
  }
  Screen Rendered(const std::string& kind, const std::string& file) {
    const std::string rendered = (dir / "rendered.utf8").string();
    return RunInTmux("python3 " + ShellQuote(kRenderer) + " " + kind + " " +
                     ShellQuote((dir / file).string()) + " > " + ShellQuote(rendered) + " && cat " +
                     ShellQuote(rendered));
  }
};

TEST_F(Show, EachKindOfBothDesignsLooksAsTheCallersSeeIt) {
  const struct {
    const char* date_time;
    const char* file;
    const char* kind;
    bool clears;       // the file begins by clearing the screen
    const char* text;  // a text the screen shows, so that two blank screens cannot pass
  } cases[] = {
      {kTreeDay, "xmas.bbs", "wc", true, "17 days"},
      {kTreeDay, "xmas.ans", "ansi", true, "17 days"},
      {kTreeDay, "xmas.asc", "plain", false, "17 days"},
      {kGreetingDay, "xmas.bbs", "wc", true, "Merry Christmas"},
      {kGreetingDay, "xmas.ans", "ansi", false, "Merry Christmas"},
      {kGreetingDay, "xmas.asc", "plain", false, "Merry Christmas"},
  };
  for (const auto& c : cases) {
    WriteTheDaysFiles(c.date_time);
    const std::string label = std::string(c.date_time) + " " + c.file;
    // A file that clears the screen is shown after a prompt and output, as a sysop's terminal
    // has them; the others from the top of the screen, where the rendering starts.
    const std::string before = c.clears ? "printf 'sysop$\\n\\n\\n'; " : "";
    const Screen shown = Shown(c.file, before);
    const Screen expected = Rendered(c.kind, c.file);
    const std::vector<std::string> differences = CellDifferences(shown, expected);
    for (size_t index = 0; index < differences.size() && index < 5; ++index) {
      ADD_FAILURE() << label << ": " << differences[index];
    }
    EXPECT_EQ(differences.size(), 0u) << label;
    const std::string all_rows = ScreenText(shown);
    EXPECT_NE(all_rows.find(c.text), std::string::npos) << label << "\n" << all_rows;
  }
}

// A plain file: every byte a glyph in the terminal's own colours.
Picture ReadPlainRows(const std::vector<std::string>& rows) {
  Picture picture;
  for (const std::string& row : rows) {
    std::vector<PictureCell>& cells = picture.emplace_back();
    for (const char byte : row) cells.push_back({byte, 7, 0, false, true});
  }
  return picture;
}

// The screen a board's terminal shows for a file's picture (read by the tests' own readers): one
// screen row a file row, and an empty one more after a row that fills column 80, since such a
// terminal moves on at once. Rows with @PAUSE@ are left out (the view marks the pause).
struct ExpectedRow {
  std::vector<PictureCell> cells;
  bool compared = true;
};
std::vector<ExpectedRow> BoardTerminalRows(const std::vector<std::string>& rows,
                                           const Picture& picture) {
  std::vector<ExpectedRow> screen;
  for (size_t index = 0; index < picture.size(); ++index) {
    screen.push_back({picture[index], rows[index].find("@PAUSE@") == std::string::npos});
    if (picture[index].size() >= 80) screen.push_back({});
  }
  return screen;
}

// Each cell where the shown screen differs from the expected rows: the glyph, the background and
// blink everywhere, the foreground where a glyph shows.
std::vector<std::string> PictureDifferences(const Screen& shown,
                                            const std::vector<ExpectedRow>& expected) {
  std::vector<std::string> differences;
  for (size_t row = 0; row < expected.size() && row < 25; ++row) {
    if (!expected[row].compared) continue;
    for (size_t column = 0; column < 80; ++column) {
      const std::vector<PictureCell>& cells = expected[row].cells;
      const PictureCell want = column < cells.size() ? cells[column] : PictureCell{};
      const std::string glyph = want.written ? Cp437ToUtf8(std::string(1, want.glyph)) : " ";
      const Cell& got = shown.at(row).at(column);
      const bool same = got.glyph == glyph && got.background == want.background &&
                        got.blink == want.blink &&
                        (glyph == " " || got.foreground == want.foreground);
      if (!same) {
        differences.push_back(
            "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) +
            ": shown '" + got.glyph + "' " + std::to_string(got.foreground) + "/" +
            std::to_string(got.background) + ", expected '" + glyph + "' " +
            std::to_string(want.foreground) + "/" + std::to_string(want.background));
      }
    }
  }
  return differences;
}

// What a board does with a name that looks like a code, and with a row that fills column 80.
TEST_F(Show, NamesThatLookLikeCodesAndFullRowsShowAsOnABoardsTerminal) {
  const std::string full_wc_name(27, 'N');  // the WC greeting's name row then ends at column 80
  const std::string full_ansi_name(29, 'N');
  const struct {
    const char* label;
    std::string name;
    const char* flag;
    const char* date_time;
    const char* file;
    Picture (*read)(const std::vector<std::string>&);
    bool fills_column_80;
  } cases[] = {
      // The plain twin carries the name as it is: no colour at all.
      {"plain twin, name with @0C@", "Home@Port @0C@ BBS", "", kTreeDay, "xmas.asc", ReadPlainRows,
       false},
      {"WC tree, name with @0c@", "Home@Port @0c@ BBS", "WC", kTreeDay, "xmas.bbs", ReadWcRows,
       false},
      {"WC greeting, full row", full_wc_name, "WC", kGreetingDay, "xmas.bbs", ReadWcRows, true},
      {"ANSI greeting, full row", full_ansi_name, "", kGreetingDay, "xmas.ans", ReadAnsiRows, true},
  };
  for (const auto& c : cases) {
    Configure(c.name, c.flag, c.file == std::string("xmas.bbs") ? "xmas.bbs" : "xmas.ans",
              c.flag == std::string("WC") ? "" : "xmas.asc");
    ASSERT_EQ(Run(c.date_time).exit_status, 0) << c.label;
    const std::vector<std::string> rows = SplitRows(File(c.file));
    const Picture picture = c.read(rows);
    const std::vector<ExpectedRow> expected = BoardTerminalRows(rows, picture);
    EXPECT_EQ(expected.size() > picture.size(), c.fills_column_80) << c.label;
    const Screen shown = Shown(c.file);
    const std::vector<std::string> differences = PictureDifferences(shown, expected);
    for (size_t index = 0; index < differences.size() && index < 5; ++index) {
      ADD_FAILURE() << c.label << ": " << differences[index];
    }
    EXPECT_EQ(differences.size(), 0u) << c.label << "\n" << ScreenText(shown);
    EXPECT_NE(ScreenText(shown).find(c.name), std::string::npos) << c.label;
  }
}

// A control byte in a board's name: a caller's terminal acts on it (a TAB moves on to the next tab
// stop, a BS back a column, a BEL rings, a FF clears the screen), and so does --show.
TEST_F(Show, ControlBytesInABoardsNameActAsOnACallersTerminal) {
  const struct {
    const char* label;
    std::string name;
    const char* flag;
    const char* date_time;
    const char* file;
    const char* kind;
    const char* text;  // what the name row shows
  } cases[] = {
      {"WC tree, a TAB", "Tab\tBoard BBS", "WC", kTreeDay, "xmas.bbs", "wc", "Board BBS"},
      {"ANSI tree, two BS", "Back\b\bspace BBS", "", kTreeDay, "xmas.ans", "ansi", "Baspace BBS"},
      {"plain twin, a TAB and a BEL", "Tab\tBell\a BBS", "", kTreeDay, "xmas.asc", "plain",
       "Bell BBS"},
      {"WC greeting, a FF", "Form\fFeed BBS", "WC", kGreetingDay, "xmas.bbs", "wc", "Feed BBS"},
      {"ANSI greeting, a TAB", "Tab\tBoard BBS", "", kGreetingDay, "xmas.ans", "ansi", "Board BBS"},
  };
  for (const auto& c : cases) {
    const bool wc = c.flag == std::string("WC");
    Configure("\"" + c.name + "\"", c.flag, wc ? "xmas.bbs" : "xmas.ans", wc ? "" : "xmas.asc");
    ASSERT_EQ(Run(c.date_time).exit_status, 0) << c.label;
    const Screen shown = Shown(c.file);
    const Screen expected = Rendered(c.kind, c.file);
    const std::vector<std::string> differences = CellDifferences(shown, expected);
    for (size_t index = 0; index < differences.size() && index < 5; ++index) {
      ADD_FAILURE() << c.label << ": " << differences[index];
    }
    EXPECT_EQ(differences.size(), 0u) << c.label << "\n" << ScreenText(shown);
    EXPECT_NE(ScreenText(shown).find(c.text), std::string::npos) << c.label << "\n"
                                                                 << ScreenText(shown);
  }
}

// Every file the program writes is shown as written, whatever the configuration names it: its
// first bytes tell its kind before its name does (the WC!3.x file begins with @CLS@, the ANSI file
// with an escape sequence, the plain twin with a blank or a line end).
TEST_F(Show, EveryFileTheProgramWritesShowsAsWrittenWhateverItsName) {
  const std::string coded = "Home@Port @0C@ BBS";  // a code in the name: text but in WC!3.x
  const struct {
    const char* label;
    const char* flag;
    const char* date_time;
    const char* written;  // the file the run writes ...
    const char* renamed;  // ... shown under this name
    const char* kind;     // how it was written
  } cases[] = {
      {"a WC!3.x tree named .txt", "WC", kTreeDay, "xmas.bbs", "xmas.txt", "wc"},
      {"a WC!3.x greeting named .ans", "WC", kGreetingDay, "xmas.bbs", "xmas.ans", "wc"},
      {"a WC!3.x tree with no extension", "WC", kTreeDay, "xmas.bbs", "xmas", "wc"},
      {"an ANSI tree named .bbs", "", kTreeDay, "xmas.ans", "xmas.bbs", "ansi"},
      {"an ANSI greeting named .bbs", "", kGreetingDay, "xmas.ans", "xmas.bbs", "ansi"},
      {"a plain tree with no extension", "", kTreeDay, "xmas.asc", "xmas", "plain"},
      {"a plain tree named .scr", "", kTreeDay, "xmas.asc", "xmas.scr", "plain"},
  };
  for (const auto& c : cases) {
    const bool wc = c.flag == std::string("WC");
    Configure(coded, c.flag, wc ? "xmas.bbs" : "xmas.ans", wc ? "" : "xmas.asc");
    ASSERT_EQ(Run(c.date_time).exit_status, 0) << c.label;
    fs::rename(dir / c.written, dir / c.renamed);
    const Screen shown = Shown(c.renamed);
    const Screen expected = Rendered(c.kind, c.renamed);
    const std::vector<std::string> differences = CellDifferences(shown, expected);
    for (size_t index = 0; index < differences.size() && index < 5; ++index) {
      ADD_FAILURE() << c.label << ": " << differences[index];
    }
    EXPECT_EQ(differences.size(), 0u) << c.label << "\n" << ScreenText(shown);
    // The name shows as text, but where WC!3.x reads @0C@ as a colour.
    EXPECT_EQ(ScreenText(shown).find(coded) != std::string::npos, !wc) << c.label;
    fs::remove(dir / c.renamed);
  }
}

// A terminal that takes code page 437 bytes (LC_ALL=C) is a board's kind, which moves on by
// itself once a glyph fills column 80: --show adds no row there, and still adds one on a UTF-8
// terminal, which waits for the next glyph.
TEST_F(Show, ACodePage437TerminalGetsNoRowAfterAFullRow) {
  Configure(std::string(27, 'N'), "WC", "xmas.bbs", "");  // the greeting's name row: column 80
  ASSERT_EQ(Run(kGreetingDay).exit_status, 0);
  const std::string file = File("xmas.bbs");
  const std::vector<std::string> rows = SplitRows(file);
  // The row of the file's own that a later row of text stands in.
  size_t credits = 0;
  while (credits < rows.size() && rows[credits].find("File created by") == std::string::npos) {
    ++credits;
  }
  ASSERT_LT(credits, rows.size());
  const auto line_ends = [](const std::string& bytes) {
    size_t count = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
      ++count;
    }
    return count;
  };
  const struct {
    const char* locale;
    size_t added_rows;
  } cases[] = {{"C", 0}, {"POSIX", 0}, {"C.UTF-8", 1}, {"en_US.UTF-8", 1}};
  for (const auto& c : cases) {
    const RunResult result = RunYulira(ShowOptions("xmas.bbs", c.locale));
    EXPECT_EQ(result.exit_status, 0) << c.locale;
    EXPECT_EQ(line_ends(result.output), rows.size() + c.added_rows) << c.locale;
    const Screen shown = RunInTmux(YuliraCommandLine(ShowOptions("xmas.bbs", c.locale)));
    const int row = static_cast<int>(credits + 1 + c.added_rows);
    EXPECT_TRUE(RowText(shown, row).starts_with("File created by")) << c.locale << "\n"
                                                                    << ScreenText(shown);
  }
}

TEST_F(Show, TheTreesOrnamentsAndPausesShow) {
  WriteTheDaysFiles(kTreeDay);
  const Screen shown = Shown("xmas.bbs");
  std::string all_rows;
  for (int row = 1; row <= 25; ++row) all_rows += RowText(shown, row) + "\n";
  EXPECT_NE(all_rows.find("☼"), std::string::npos) << all_rows;
  EXPECT_NE(all_rows.find("[PAUSE]"), std::string::npos) << all_rows;
  EXPECT_EQ(all_rows.find('@'), std::string::npos) << all_rows;  // no code is left as text
}

TEST_F(Show, TheTerminalKeepsNoColourOfTheFile) {
  WriteTheDaysFiles(kTreeDay);
  for (const char* file : {"xmas.bbs", "xmas.ans"}) {
    // What the shell writes next, on a cleared screen: it must show in the terminal's own colours.
    const Screen after = Shown(file, "", "; printf '\\033[2J\\033[HZZZ'");
    ASSERT_EQ(RowText(after, 1), "ZZZ") << file;
    const Cell& next = after[0][0];
    EXPECT_EQ(next.foreground, 7) << file;
    EXPECT_FALSE(next.background_set) << file;
    EXPECT_FALSE(next.blink) << file;
  }
}

TEST_F(Show, ATerminalThatIsNotUtf8GetsTheCodePage437Bytes) {
  WriteTheDaysFiles(kTreeDay);
  const RunResult plain = RunYulira(ShowOptions("xmas.asc", "C"));
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.output, File("xmas.asc") + "\x1b[0m");
  const RunResult wc = RunYulira(ShowOptions("xmas.bbs", "C"));
  EXPECT_EQ(wc.exit_status, 0);
  EXPECT_NE(wc.output.find('\x0f'), std::string::npos);  // the ornament's own byte
  EXPECT_EQ(wc.output.find("☼"), std::string::npos);     // not its UTF-8
  EXPECT_EQ(wc.output.find("@0F@"), std::string::npos);  // the codes still turned to colours
  EXPECT_NE(wc.output.find("\x1b[2J\x1b[H"), std::string::npos);
  // In a UTF-8 locale the same file's ornaments go out as UTF-8.
  const RunResult utf8 = RunYulira(ShowOptions("xmas.bbs", "C.UTF-8"));
  EXPECT_EQ(utf8.output.find('\x0f'), std::string::npos);
  EXPECT_NE(utf8.output.find("☼"), std::string::npos);
}

// Whether the system has the locale installed, as `locale -a` lists it ("en_US.utf8").
bool LocaleInstalled(const std::string& name) {
  const std::string command =
      "locale -a | tr A-Z a-z | sed 's/utf-8/utf8/' | grep -qxF " + ShellQuote([&] {
        std::string lower;
        for (char byte : name)
          lower += static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
        const size_t at = lower.find("utf-8");
        return at == std::string::npos ? lower : lower.replace(at, 5, "utf8");
      }());
  return std::system(command.c_str()) == 0;
}

TEST_F(Show, ALocaleNamedUtf8ThatIsNotInstalledStillGetsUtf8) {
  WriteTheDaysFiles(kTreeDay);
  std::vector<std::string> names = {"xx_XX.UTF-8"};  // surely not installed
  ASSERT_FALSE(LocaleInstalled("xx_XX.UTF-8"));
  if (!LocaleInstalled("en_US.UTF-8")) names.push_back("en_US.UTF-8");
  for (const std::string& name : names) {
    // LANG alone, as a minimal system sets it; and LC_CTYPE before LANG, LC_ALL before both.
    for (const std::string& settings :
         {"-u LC_ALL -u LC_CTYPE LANG=" + name, "-u LC_ALL LC_CTYPE=" + name + " LANG=C",
          "LC_ALL=" + name + " LC_CTYPE=C LANG=C"}) {
      RunOptions options = ShowOptions("xmas.bbs", "C");
      options.command_prefix = "timeout -s KILL 10 env " + settings;
      const RunResult shown = RunYulira(options);
      EXPECT_EQ(shown.exit_status, 0) << settings;
      EXPECT_EQ(shown.output.find('\x0f'), std::string::npos) << settings;
      EXPECT_NE(shown.output.find("☼"), std::string::npos) << settings;
    }
  }
  // A locale that says nothing of UTF-8 before one that does still gets the bytes.
  RunOptions options = ShowOptions("xmas.bbs", "C");
  options.command_prefix = "timeout -s KILL 10 env LC_ALL=C LANG=xx_XX.UTF-8";
  const RunResult raw = RunYulira(options);
  EXPECT_NE(raw.output.find('\x0f'), std::string::npos);
  EXPECT_EQ(raw.output.find("☼"), std::string::npos);
}

TEST_F(Show, SequencesABoardsTerminalWouldNotTakeAreDropped) {
  // A file anyone could have written: a title change, a terminal query and a mode switch must
  // not reach the sysop's terminal; colours and cursor moves do.
  WriteFileBytes(dir / "odd.ans",
                 "\x1b]0;owned\x07\x1b[6n\x1b[?1049h\x1b[1;31mred\x1b[2;5Hmoved\x1b[0m\r\n");
  const RunResult result = RunYulira(ShowOptions("odd.ans", "C.UTF-8"));
  EXPECT_EQ(result.exit_status, 0);
  // The OSC's text stays as glyphs (it is no control sequence a board takes); its escape goes,
  // and its BEL, which a caller's terminal only rings.
  EXPECT_EQ(result.output, "]0;owned\x1b[1;31mred\x1b[2;5Hmoved\x1b[0m\r\n\x1b[0m");
}

// Where the cursor is after each move a board's terminal takes, told by the one place it shows in
// the view: a glyph in column 80 moves such a terminal to the next row at once, so the view puts
// a line end after it (and the row's own line end then leaves an empty row). Each file's row
// reaches column 80 only if the move ends where the board's terminal leaves the cursor.
TEST_F(Show, EachCursorMoveLeavesTheColumnWhereABoardsTerminalLeavesIt) {
  const std::string a10(10, 'A'), a40(40, 'A'), a50(50, 'A'), a70(70, 'A');
  const std::string b20(20, 'B'), b80(80, 'B'), c70(70, 'C'), x6(6, 'X'), z80(80, 'Z');
  const struct {
    const char* name;
    std::string row;  // then CR LF, and "D" CR LF: the view then adds a line end, or not
  } cases[] = {
      // Down one row, the column kept: the second 40 end in column 80.
      {"a bare LF", a40 + "\n" + a40},
      // To column 80 and no further, then back 5: six glyphs fill the row to column 80.
      {"forward beyond column 80, then back", a70 + "\x1b[20C\x1b[5D" + x6},
      // To column 1 and no further: 80 glyphs fill the row.
      {"back beyond column 1", "AB\x1b[10D" + z80},
      // The column saved after 10 glyphs: 70 more from there fill the row.
      {"save and restore", a10 + "\x1b[s" + b20 + "\x1b[u" + c70},
      // A clear homes the cursor: 80 glyphs from column 1.
      {"a clear of the screen", a50 + "\x1b[2J" + b80},
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir / "moves.ans", c.row + "\r\nD\r\n");
    const RunResult result = RunYulira(ShowOptions("moves.ans", "C.UTF-8"));
    EXPECT_EQ(result.exit_status, 0) << c.name;
    // The view says the home a board's terminal does on a clear, which a VT-style one may not.
    std::string shown = c.row;
    if (const size_t clear = shown.find("\x1b[2J"); clear != std::string::npos) {
      shown.insert(clear + 4, "\x1b[H");
    }
    EXPECT_EQ(result.output, shown + "\r\n\r\nD\r\n\x1b[0m") << c.name;
  }
}

// Every byte from 0x80 up, in a plain file on a UTF-8 terminal, is the glyph code page 437 gives
// it, as iconv's table has it (two rows of 64, so that no row reaches column 80).
TEST_F(Show, EachByteBeyondAsciiShowsItsCodePage437Glyph) {
  std::string rows[2];
  for (int byte = 0x80; byte <= 0xFF; ++byte) rows[(byte - 0x80) / 64] += static_cast<char>(byte);
  const std::string file = rows[0] + "\r\n" + rows[1] + "\r\n";
  WriteFileBytes(dir / "high.asc", file);
  const std::string iconv = (dir / "iconv.out").string();
  ASSERT_EQ(std::system(("iconv -f CP437 -t UTF-8 " + ShellQuote((dir / "high.asc").string()) +
                         " > " + ShellQuote(iconv))
                            .c_str()),
            0);
  const RunResult result = RunYulira(ShowOptions("high.asc", "C.UTF-8"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, ReadFileBytes(iconv) + "\x1b[0m");
}

TEST_F(Show, AFileThatIsNoScreenEndsInTheErrorReport) {
  fs::create_directory(dir / "folder");
  WriteFileBytes(dir / "secret.bbs", "@0F@hidden\r\n");
  chmod((dir / "secret.bbs").c_str(), 0600);
  WriteFileBytes(dir / "huge.bbs", std::string(kLargestScreen + 1, 'x'));
  WriteFileBytes(dir / "largest.bbs", std::string(kLargestScreen, 'x'));
  const struct {
    const char* file;
    bool as_board_user;
    int status;
    std::string reason;  // the line before the report
  } cases[] = {
      {"missing.bbs", false, 53, "the command line: missing.bbs: does not exist"},
      {"folder", false, 75, "the command line: folder: a directory, not a regular file"},
      {"secret.bbs", true, 75,
       "the command line: secret.bbs: " + std::string(std::strerror(EACCES))},
      {"huge.bbs", false, 75,
       "the command line: huge.bbs: is larger than 1 MiB, which no display screen is"},
      {"largest.bbs", false, 0, ""},
  };
  const size_t entries = Entries();
  for (const auto& c : cases) {
    RunOptions options = ShowOptions(c.file, "C.UTF-8");
    options.as_unprivileged_user = c.as_board_user;
    const RunResult result = RunYulira(options);
    EXPECT_EQ(result.exit_status, c.status) << c.file;
    if (c.status != 0) {
      EXPECT_EQ(result.output, c.reason + "\nError : " + std::to_string(c.status) + " \n")
          << c.file;
    }
  }
  EXPECT_EQ(Entries(), entries);  // --show writes no file
}

}  // namespace
}  // namespace yulira::testing
