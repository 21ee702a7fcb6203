// `yulira --check CONFIG` through the real program: what it shows for good configurations of each
// format and for the comma case, that it ends as a run of the same configuration would (the same
// error report and status, the same choice of replacing or writing in place), as `--preview` of it
// does too, and that it writes and creates nothing (strace watches every call that could).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "snapshot.h"
#include "temp_dir.h"
#include "user_database.h"
#include "user_shown.h"
#include "utf16_text.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// Drops one final newline and returns what follows the last one left: "a\nb\n" gives "b". Text
// without a newline comes back whole, because rfind then returns npos and npos + 1 wraps round to
// 0. A carriage return is kept, so a CRLF text yields a line that ends in "\r"; the comparison of
// the check's last line with the run's depends on that.
std::string LastLine(const std::string& output) {
  const std::string text = output.ends_with('\n') ? output.substr(0, output.size() - 1) : output;
  return text.substr(text.rfind('\n') + 1);
}

// Adds to the display directory two helpers that the tests below share: one runs the program with
// `--check` from inside that directory, the other spells a path the way the check prints it. The
// free function ExpectTheCheckWritesNothing adds the same flag itself, under strace.
class Check : public DisplayDirTest {
 protected:
  void SetUp() override {
    // The unprivileged user must reach the directory; tests that need more set it themselves.
    fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  }
  // The date is passed in, not taken from the real clock, because the design and the count in the
  // output depend on it: kTreeDay gives a tree and 17, kGreetingDay a greeting and 4. `config`
  // goes onto the command line as it stands and is relative to the working directory, which is the
  // test's own directory.
  RunResult RunCheck(const std::string& date_time = kTreeDay,
                     const std::string& config = "xmas.cfg", bool as_unprivileged_user = false) {
    RunOptions options;
    options.date_time = date_time;
    options.arguments = {"--check", config};
    options.working_directory = dir.Path().string();
    options.as_unprivileged_user = as_unprivileged_user;
    return RunYulira(options);
  }
  // The directory as a run writes it: without links, as the check shows it.
  std::string Resolved(const std::string& name) {
    // Only the directory is resolved, and the name is appended untouched, so this works for a file
    // that does not exist yet. The caller must therefore give the name with the case it has, or
    // would get, on disk: a configured `display\xmas.ans` is expected as "Display/XMAS.ANS".
    return (fs::canonical(dir.Path()) / name).string();
  }
};

// Compares the complete output twice, before and after a real run. The lines about the values, the
// format, the design and the count stay the same; only the end of the file line changes, from
// "would be created" to "would be replaced".
TEST_F(Check, AGoodWcConfiguration) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  const std::string values =
      "value 1, the board's name: \"Test Board BBS\"\n"
      "value 2, the format:       \"WC\"\n"
      "value 3, the colour file:  \"xmas.bbs\"\n"
      "value 4, the plain file:   \"\"\n"
      "format: WC!3.x, one colour file (value 2 is WC)\n"
      "design: tree (an odd count)\n"
      "count: 17 (days left till Christmas)\n"
      "warning: value 3, the colour file, \"xmas.bbs\" is relative: the file lands in whatever "
      "directory the run starts in; write the whole path, from /\n";
  // The first check has to come before the real run, while xmas.bbs does not exist.
  RunResult check = RunCheck();
  EXPECT_EQ(check.output, values + "WC!3.x file: " + Resolved("xmas.bbs") +
                              " (does not exist; would be created)\nconfiguration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(Entries(), 1u);  // the configuration alone
  // The real run makes the file that the second check then finds. It uses the same day as the
  // checks, so the file can be compared at the end with the golden tree for 17 days; that
  // comparison comes after the second check and so also shows that the check left the file alone.
  ASSERT_EQ(Run(kTreeDay).exit_status, 0);
  check = RunCheck();
  EXPECT_EQ(check.output, values + "WC!3.x file: " + Resolved("xmas.bbs") +
                              " (exists; would be replaced)\nconfiguration OK\n");
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));  // as the run left it
}

TEST_F(Check, AGoodAnsiConfigurationOnAGreetingDay) {
  fs::create_directory(dir / "Display");
  WriteFileBytes(dir / "Display" / "XMAS.ANS", "yesterday's screen");
  // Written for a DOS board: another case, backslashes, LF line ends and a byte-order mark.
  WriteFileBytes(dir / "xmas.cfg",
                 "\xEF\xBB\xBF\"Joe, the Board\"\nansi\ndisplay\\xmas.ans\nDISPLAY/xmas.asc\n");
  const RunResult check = RunCheck(kGreetingDay);
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Joe, the Board\"\n"
            "value 2, the format:       \"ansi\"\n"
            "value 3, the colour file:  \"display\\xmas.ans\"\n"
            "value 4, the plain file:   \"DISPLAY/xmas.asc\"\n"
            "format: ANSI with a plain twin (value 2 is not WC)\n"
            "design: greeting (an even count)\n"
            "count: 4 (days left till Christmas)\n"
            "warning: value 3, the colour file, \"display\\xmas.ans\" is relative: the file "
            "lands in whatever directory the run starts in; write the whole path, from /\n"
            "warning: value 4, the plain file, \"DISPLAY/xmas.asc\" is relative: the file lands in "
            "whatever directory the run starts in; write the whole path, from /\n"
            "ANSI file: " +
                Resolved("Display/XMAS.ANS") +
                " (exists; would be replaced)\n"
                "plain file: " +
                Resolved("Display/xmas.asc") +
                " (does not exist; would be created)\n"
                "configuration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  // The old content still being there, and one entry in Display, show that "would be replaced" and
  // "would be created" were only announced.
  EXPECT_EQ(File("Display/XMAS.ANS"), "yesterday's screen");
  EXPECT_EQ(Entries(dir / "Display"), 1u);
}

// Without quotes the comma ends the first value, so the others move up by one: "Joe", "the Board",
// "WC", "xmas.bbs". Four values are then complete before the empty last line is reached. The
// second is not WC, so the run would make an ANSI pair with a colour file called WC. That is a
// legal configuration, hence the exit status 0 and a warning instead of an error.
TEST_F(Check, ACommaInTheNameShowsWhatTheRunWouldReallyDo) {
  Configure("Joe, the Board", "WC", "xmas.bbs", "");
  const RunResult check = RunCheck();
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Joe\"\n"
            "value 2, the format:       \"the Board\"\n"
            "value 3, the colour file:  \"WC\"\n"
            "value 4, the plain file:   \"xmas.bbs\"\n"
            "format: ANSI with a plain twin (value 2 is not WC)\n"
            "design: tree (an odd count)\n"
            "count: 17 (days left till Christmas)\n"
            "warning: value 3, the colour file, \"WC\" is relative: the file lands in whatever "
            "directory the run starts in; write the whole path, from /\n"
            "warning: value 3, the colour file, \"WC\" ends in WC: a comma in the board's name has "
            "likely split it into two values; put the name in double quotes\n"
            "warning: value 4, the plain file, \"xmas.bbs\" is relative: the file lands in "
            "whatever directory the run starts in; write the whole path, from /\n"
            "ANSI file: " +
                Resolved("WC") +
                " (does not exist; would be created)\n"
                "plain file: " +
                Resolved("xmas.bbs") + " (does not exist; would be created)\nconfiguration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(Entries(), 1u);
}

// The lines a check warns with, none of them an error; the configurations the README shows (whole
// paths, a plain name) give none, the bundled examples only that their paths are relative (they
// are run from the checkout).
TEST_F(Check, WarnsWhereARunWouldSurprise) {
  // A whole path, so that the cases about the board's name do not also produce the warning about a
  // relative path.
  const std::string bbs = Resolved("xmas.bbs");
  // Begins with the closing quote of the path, so a case writes the warning's start and the path
  // and appends this.
  const std::string relative =
      "\" is relative: the file lands in whatever directory the run "
      "starts in; write the whole path, from /";
  const std::string utf8 =
      "warning: value 1, the board's name, is UTF-8 text: the run writes it in code page 437, one "
      "byte a character, as the board shows it; to keep it byte for byte, save the configuration "
      "in code page 437";
  // `warnings` is the complete list in the order printed, and an empty list means that none may
  // appear. The width cases follow from the column where the name starts. In the WC tree that is
  // 7, so 74 characters end in column 7 + 74 - 1 = 80 and warn, while 73 end in 79 and do not. In
  // the ANSI tree 90 characters reach column 95, so the name starts in column 6 and 74 is the
  // longest that stays within 79. Characters count, not bytes: "é" and 73 letters are 75 bytes but
  // 74 characters.
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> warnings;
    int status = 0;  // what the check ends with
  } cases[] = {
      {"the README's WC!3.x configuration", "My Board BBS\nWC\n" + bbs + "\n\n", {}},
      {"the README's ANSI configuration",
       "My Board BBS\n\n" + Resolved("xmas.ans") + "\n" + Resolved("xmas.asc") + "\n",
       {}},
      {"examples/wc.cfg",
       ReadFileBytes(fs::path(EXAMPLES_DIR) / "wc.cfg"),
       {"warning: value 3, the colour file, \"out/xmas.bbs" + relative}},
      {"examples/ansi.cfg",
       ReadFileBytes(fs::path(EXAMPLES_DIR) / "ansi.cfg"),
       {"warning: value 3, the colour file, \"out/xmas.ans" + relative,
        "warning: value 4, the plain file, \"out/xmas.asc" + relative}},
      {"a relative plain path",
       "B\n\n" + Resolved("xmas.ans") + "\nxmas.asc\n",
       {"warning: value 4, the plain file, \"xmas.asc" + relative}},
      // A drive with no separator after it is that drive's current directory on Windows (and
      // no drive at all here: 68).
      {"a drive and a name",
       "B\nWC\nC:xmas.bbs\n\n",
       {"warning: value 3, the colour file, \"C:xmas.bbs" + relative},
       68},
      {"a name split by a comma, so that WC is the colour file",
       "Joe, the Board\nWC\n" + bbs + "\n",
       {"warning: value 3, the colour file, \"WC" + relative,
        "warning: value 3, the colour file, \"WC\" ends in WC: a comma in the board's name has "
        "likely split it into two values; put the name in double quotes"}},
      {"an empty name",
       ",WC\n" + bbs + "\n\n\n",
       {"warning: value 1, the board's name, is empty: the board shows no name; if a comma began "
        "the line, put the name in double quotes"}},
      {"a UTF-8 name", "Caf\xC3\xA9 No\xC3\xABl\nWC\n" + bbs + "\n\n", {utf8}},
      {"a UTF-8 name with characters that draw nothing, a zero-width space and a BOM",
       "Caf\xC3\xA9\xE2\x80\x8B No\xEF\xBB\xBF\xC3\xABl\xE2\x80\x8B\nWC\n" + bbs + "\n\n",
       {utf8,
        "warning: value 1, the board's name: U+200B draws nothing (an editor may have put it "
        "there unseen), so the run leaves it out",
        "warning: value 1, the board's name: U+FEFF draws nothing (an editor may have put it "
        "there unseen), so the run leaves it out"}},
      {"a UTF-8 name with characters code page 437 has not",
       "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x84 \xE2\x82\xAC\nWC\n" + bbs + "\n\n",
       {utf8,
        "warning: value 1, the board's name: \"\xE2\x82\xAC\" (U+20AC) has no code page 437 form, "
        "so the board shows \"?\" in its place; write another character",
        "warning: value 1, the board's name: \"\xF0\x9F\x8E\x84\" (U+1F384) has no code page 437 "
        "form, so the board shows \"?\" in its place; write another character"}},
      // Bytes that are not UTF-8 stay as they are: right on DOS, not from Windows' "ANSI".
      {"a name already in code page 437",
       "Caf\x82\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, is not UTF-8: the run writes its bytes as they are, "
        "and callers see \"Caf\xC3\xA9\"; if that is not the name, save the configuration as "
        "UTF-8"}},
      {"a name saved by Notepad's ANSI",
       "Caf\xE9 No\xEBl\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, is not UTF-8: the run writes its bytes as they are, "
        "and callers see \"Caf\xCE\x98 No\xCE\xB4l\"; if that is not the name, save the "
        "configuration as UTF-8"}},
      // The tree's name row starts in column 7.
      {"a name that fills column 80",
       std::string(74, 'N') + "\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, is 74 characters long: row 2 of the colour file's "
        "tree reaches column 80, and a board's terminal adds an empty row after a full row, "
        "pushing the picture down; a name of up to 73 characters keeps every row within 79 "
        "columns"}},
      // What callers' terminals do with a control byte, once each, in the order met.
      {"control bytes in the name",
       "\"Tab\tBell\a\tBack\b\"\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, holds <TAB> (TAB): a caller's terminal draws no glyph "
        "for it but moves on to the next tab stop, one of every 8 columns, and --show does the "
        "same; leave it out of the name",
        "warning: value 1, the board's name, holds <0x07> (BEL): a caller's terminal draws no "
        "glyph for it but rings the bell, and --show does the same; leave it out of the name",
        "warning: value 1, the board's name, holds <0x08> (BS): a caller's terminal draws no glyph "
        "for it but moves back one column, and --show does the same; leave it out of the name"}},
      {"a form feed in the name",
       "\"Form\fFeed\"\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, holds <0x0C> (FF): a caller's terminal draws no "
        "glyph for it but clears the screen, and --show does the same; leave it out of the name"}},
      // The tree's name row: 70 glyphs from column 8, then a TAB to column 80 and one more glyph.
      {"a TAB's columns count for the full row",
       "\"" + std::string(70, 'N') + "\tN\"\nWC\n" + bbs + "\n\n",
       {"warning: value 1, the board's name, holds <TAB> (TAB): a caller's terminal draws no glyph "
        "for it but moves on to the next tab stop, one of every 8 columns, and --show does the "
        "same; leave it out of the name",
        "warning: value 1, the board's name, is 72 characters long: row 2 of the colour file's "
        "tree reaches column 80, and a board's terminal adds an empty row after a full row, "
        "pushing the picture down; a name of up to 71 characters keeps every row within 79 "
        "columns"}},
      // Read as the text it holds: the board's name in UTF-8, as from a file saved so.
      {"a configuration saved as UTF-16",
       Utf16("Caf\xC3\xA9\r\nWC\r\n" + bbs + "\r\n\r\n"),
       {utf8}},
      {"a name that ends in column 79", std::string(73, 'N') + "\nWC\n" + bbs + "\n\n", {}},
      {"a UTF-8 name counts its characters",
       "\xC3\xA9" + std::string(73, 'N') + "\nWC\n" + bbs + "\n\n",
       {utf8,
        "warning: value 1, the board's name, is 74 characters long: row 2 of the colour file's "
        "tree reaches column 80, and a board's terminal adds an empty row after a full row, "
        "pushing the picture down; a name of up to 73 characters keeps every row within 79 "
        "columns"}},
      {"the ANSI tree, and the widest row of its pair",
       std::string(90, 'N') + "\n\n" + Resolved("xmas.ans") + "\n" + Resolved("xmas.asc") + "\n",
       {"warning: value 1, the board's name, is 90 characters long: row 3 of the colour file's "
        "tree reaches column 95, and a board's terminal adds an empty row after a full row, "
        "pushing the picture down; a name of up to 74 characters keeps every row within 79 "
        "columns"}},
  };
  // The bundled examples write to out/. Without that directory their checks would end with 76 for
  // a missing directory instead of 0.
  fs::create_directory(dir / "out");
  for (const auto& c : cases) {
    // The same configuration file is overwritten for each case. The cases cannot disturb one
    // another otherwise, since a check leaves no display file behind.
    WriteFileBytes(dir / "xmas.cfg", c.config);
    const RunResult check = RunCheck();
    EXPECT_EQ(check.exit_status, c.status) << c.name << "\n" << check.output;
    // Picks the warnings out of the output and compares the whole list, so a missing, additional,
    // repeated or reordered one fails the case. The status is compared separately: the case with a
    // drive letter ends with 68 and still has to print its warning first.
    std::vector<std::string> warnings;
    std::istringstream lines(check.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("warning: ")) warnings.push_back(line);
    }
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// One byte-order mark at the start of the file is taken off; the second belongs to value 1 and is
// shown as three escaped bytes. The TAB after Board stays in the value, whereas the spaces around
// xmas.bbs are dropped. A carriage return inside quotes is part of the value and does not end the
// line.
TEST_F(Check, ValuesAreShownByteForByte) {
  WriteFileBytes(dir / "xmas.cfg",
                 "\xEF\xBB\xBF\xEF\xBB\xBF"
                 "Board\t\n\"W\rC\"\n  xmas.bbs  \n\n");
  const RunResult check = RunCheck();
  // Only the start of the output is compared, because this test is about how the values are shown
  // and not about what the check makes of them.
  EXPECT_TRUE(
      check.output.starts_with("value 1, the board's name: \"<0xEF><0xBB><0xBF>Board<TAB>\"\n"
                               "value 2, the format:       \"W<CR>C\"\n"
                               "value 3, the colour file:  \"xmas.bbs\"\n"
                               "value 4, the plain file:   \"\"\n"))
      << check.output;
}

// The check prints the values it could read before it gives the reason, so the maintainer of a
// configuration sees where the reading stopped. Nothing about the format, the design or the count
// follows, since those lines need a complete configuration. The number in the last line is also
// the exit status.
TEST_F(Check, AConfigurationThatEndsEarlyShowsTheValuesItHas) {
  WriteFileBytes(dir / "xmas.cfg", "Test Board BBS\nWC\nxmas.bbs\n");  // the empty line dropped
  const RunResult check = RunCheck();
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Test Board BBS\"\n"
            "value 2, the format:       \"WC\"\n"
            "value 3, the colour file:  \"xmas.bbs\"\n"
            "the command line: xmas.cfg: the file ends after 3 values; a WC!3.x configuration "
            "needs an empty fourth line\n"
            "Error : 62 \n");
  EXPECT_EQ(check.exit_status, 62);
}

TEST_F(Check, WithoutAConfigurationItShowsTheUsageScreenAsARunDoes) {
  // The options are built by hand because RunCheck puts a configuration after `--check`, and this
  // test needs the flag alone.
  RunOptions options;
  options.arguments = {"--check"};
  options.working_directory = dir.Path().string();
  const RunResult check = RunYulira(options);
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_NE(check.output.find("YULIRA requires a Config file.  It must be listed on the command\n"),
            std::string::npos)
      << check.output;
  // The check ends its lines with a bare LF, on this screen as elsewhere.
  EXPECT_EQ(check.output.find('\r'), std::string::npos);
}

// One situation of the board's files, checked and then run.
struct Situation {
  // The table below uses designated initializers, which C++ accepts only in the order of
  // declaration, so a new field must be placed where the existing entries can still name theirs in
  // order. The fields after `status` have defaults, and an entry names only what it needs.
  const char* name;
  std::string config;  // the configuration's bytes; the file is xmas.cfg but for `argument`
  int status;          // what both the check and the run end with
  // For a failure, the reason as both say it: what it concerns, the path, why.
  std::string message = {};
  // How the check's line for each display file it gets to ends.
  std::vector<std::string> modes = {};
  // Called with the situation's own directory, after xmas.cfg has been written there, so that it
  // can also change the owner or the mode of the configuration. Null where the configuration alone
  // makes the situation.
  std::function<void(const fs::path&)> prepare = nullptr;  // the files there before
  // Needs the tests themselves to run as root, since only root can start the program as another
  // user; otherwise the situation is passed over.
  bool as_unprivileged_user = false;
  // Given unchanged to the check, to the preview and to the run. A situation about the
  // configuration's own name sets this and leaves `config` empty.
  std::string argument = "xmas.cfg";
  std::string date_time = kTreeDay;
  bool needs_root = false;  // a rule for runs as root
};

// Takes an int so that callers can write plain octal, the sticky bit in 01777 included. The mode
// is replaced, not added to, and a failure throws and so fails the test.
void Chmod(const fs::path& path, int mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

// A Unix socket's name, left behind as a server leaves it: nobody listens at it.
void MakeSocket(const fs::path& path) {
  // The name appears in the file system when bind succeeds, and it stays after the descriptor is
  // closed. Since listen is not called, nothing can connect to it, and the program meets a path
  // that exists but is neither a file nor a directory.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // sun_path has a fixed size and strcpy does not check it. The comparison is strict because the
  // terminating null byte needs room as well. A long temporary directory therefore fails here
  // instead of writing past the array.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  // EXPECT and not ASSERT, so that the descriptor is closed below even when bind fails.
  EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(listener);
}

// These three are compared with the bracketed end of a file line exactly as printed. They also
// select the rule for the file's inode after the run: a different one for kReplaced, the same one
// for kInPlace, and no comparison for kCreated.
const std::string kCreated = "(does not exist; would be created)";
const std::string kReplaced = "(exists; would be replaced)";
const std::string kInPlace = "(exists; would be written in place)";

// getgrgid returns null for a number that has no entry in the group database, and the number
// itself is then the name, such as "gid 1234". The wording must agree with what the program
// prints, because the result becomes part of an expected message.
std::string GroupNameOf(gid_t group) {
  const struct group* entry = getgrgid(group);
  return entry != nullptr ? entry->gr_name : "gid " + std::to_string(group);
}

// Every way a configuration or its display files can fail that the tests provoke without
// strace (those are in provoked_errors_test.cpp), each with the reason it must be given.
std::vector<Situation> Situations() {
  // Makes a `prepare` function for the common case of one file with old content. The inner lambda
  // copies the pointer, which is sound because the callers pass string literals, and these live as
  // long as the program. Mode 0644 lets another user read the file but not write it: such a file
  // is replaced when root runs the program and refused when the board's user does.
  const auto old_file = [](const char* name) {
    return [name](const fs::path& dir) {
      WriteFileBytes(dir / name, "old");
      Chmod(dir / name, 0644);
    };
  };
  // Taken from strerror instead of being written out, so that the expected messages follow the
  // wording of the C library the tests run with.
  const std::string denied = std::strerror(EACCES);
  // A display file of another user's (root's, who made it) is refused with whose it is.
  const std::string denied_roots =
      denied + "; the file is owned by " + UserShown(0) + ", mode 0644";
  // An entry that leaves out `modes` requires that the check prints no line about a display file.
  // The failing situations below do so, even those where one file of a pair would have been fine:
  // the file lines appear only when both files can be written.
  return {
      {.name = "a new WC file", .config = "B\nWC\nxmas.bbs\n\n", .status = 0, .modes = {kCreated}},
      {.name = "an existing WC file",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 0,
       .modes = {kReplaced},
       .prepare = old_file("xmas.bbs")},
      {.name = "a new ANSI pair",
       .config = "B\n\nxmas.ans\nxmas.asc\n",
       .status = 0,
       .modes = {kCreated, kCreated}},
      {.name = "an existing ANSI pair",
       .config = "B\r\n\r\nXMAS.ANS\r\nxmas.asc\r\n",
       .status = 0,
       .modes = {kReplaced, kReplaced},
       .prepare =
           [](const fs::path& dir) {
             // The files are in lower case while the configuration says XMAS.ANS, so finding them
             // depends on matching without regard to case. The CRLF line ends of this
             // configuration must not become part of the paths either.
             WriteFileBytes(dir / "xmas.ans", "old");
             WriteFileBytes(dir / "xmas.asc", "old");
           }},
      {.name = "a device", .config = "B\nWC\n/dev/null\n\n", .status = 0, .modes = {kInPlace}},
      {.name = "a link to the file",
       .config = "B\nWC\nlink.bbs\n\n",
       .status = 0,
       .modes = {kReplaced},
       .prepare =
           [](const fs::path& dir) {
             // The configured name is only the link. What would be replaced is the file it leads
             // to, and the check prints that file's path.
             WriteFileBytes(dir / "xmas.bbs", "old");
             fs::create_symlink("xmas.bbs", dir / "link.bbs");
           }},
      {.name = "a directory the board's user may not add to",
       .config = "B\nWC\nscreens/xmas.bbs\n\n",
       .status = 0,
       .modes = {kInPlace},
       .prepare =
           [](const fs::path& dir) {
             // The directory belongs to root, who made it, so the board's user can neither add a
             // file there nor put a new one in the place of an old one. The file itself is open to
             // everyone, which leaves writing into it as the only way.
             fs::create_directory(dir / "screens");
             WriteFileBytes(dir / "screens" / "xmas.bbs", "old");
             Chmod(dir / "screens" / "xmas.bbs", 0666);
           },
       .as_unprivileged_user = true},
      {.name = "a sticky directory where root owns the file",
       .config = "B\nWC\ntmp/xmas.bbs\n\n",
       .status = 0,
       .modes = {kInPlace},
       .prepare =
           [](const fs::path& dir) {
             // In a directory with mode 01777 the board's user may add files, but the sticky bit
             // stops it from renaming over or removing a file of root's. Replacement is therefore
             // ruled out although the directory is writable. The mode is set in a separate step
             // because the umask applies to a directory's creation, not to a later chmod.
             fs::create_directory(dir / "tmp");
             Chmod(dir / "tmp", 01777);
             WriteFileBytes(dir / "tmp" / "xmas.bbs", "old");
             Chmod(dir / "tmp" / "xmas.bbs", 0666);
           },
       .as_unprivileged_user = true},
      // The configuration file itself.
      {.name = "a missing configuration",
       .config = "",
       .status = 53,
       .message = "the command line: missing.cfg: does not exist",
       .argument = "missing.cfg"},
      {.name = "a configuration in a missing directory",
       .config = "",
       .status = 76,
       .message = "the command line: nodir/xmas.cfg: directory nodir does not exist",
       .argument = "nodir/xmas.cfg"},
      {.name = "a wildcard for the configuration",
       .config = "",
       .status = 64,
       .message = "the command line: *.cfg: \"*\" cannot be in a file name",
       .argument = "*.cfg"},
      {.name = "a configuration on a drive",
       .config = "",
       .status = 68,
       .message = "the command line: c:\\wc\\xmas.cfg: a drive letter: this host has no drives",
       .argument = "c:\\wc\\xmas.cfg"},
      {.name = "a directory for the configuration",
       .config = "",
       .status = 75,
       .message = "the command line: adir: a directory, not a regular file",
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "adir"); },
       .argument = "adir"},
      {.name = "a device for the configuration",
       .config = "",
       .status = 75,
       .message = "the command line: /dev/null: a character device, not a regular file",
       .argument = "/dev/null"},
      {.name = "three lines",
       .config = "B\nWC\nxmas.bbs\n",
       .status = 62,
       .message = "the command line: xmas.cfg: the file ends after 3 values; a WC!3.x "
                  "configuration needs an empty fourth line"},
      // How the data ended, when it is not the file's end after its last line.
      {.name = "a Ctrl-Z before the last value",
       .config = "B\r\nWC\x1a\r\nxmas.bbs\r\n\r\n",
       .status = 62,
       .message = "the command line: xmas.cfg: the data ends at a Ctrl-Z byte after 2 values; it "
                  "needs four: the board's name, the format, the colour file, the plain file"},
      {.name = "a quote that nothing closes",
       .config = "\"Joe, the Board\nWC\nxmas.bbs\n\n",
       .status = 62,
       .message = "the command line: xmas.cfg: the file ends after 1 value; value 1 opens a double "
                  "quote that nothing closes"},
      {.name = "an empty configuration",
       .config = "",
       .status = 62,
       .message = "the command line: xmas.cfg: the file ends after 0 values; it needs four: the "
                  "board's name, the format, the colour file, the plain file"},
      {.name = "a configuration the board's user may not read",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "the command line: xmas.cfg: " + denied,
       .prepare = [](const fs::path& dir) { Chmod(dir / "xmas.cfg", 0600); },
       .as_unprivileged_user = true},
      {.name = "a configuration another user owns, for a root run",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "the command line: xmas.cfg: owned by " + UserShown(kBoardUser) +
                  ", and a root run trusts only root's files",
       .prepare =
           [](const fs::path& dir) {
             // Only the owner changes; the group stays root's. The ownership rule is thus the one
             // thing that can refuse this file. Giving a file away takes root, and a failed ASSERT
             // here leaves the lambda, not the test.
             ASSERT_EQ(chown((dir / "xmas.cfg").c_str(), kBoardUser, 0), 0);
           },
       .needs_root = true},
      {.name = "a configuration another group may write, for a root run",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "the command line: xmas.cfg: may be written by group " + GroupNameOf(kBoardUser) +
                  ", and a root run trusts only root's files",
       .prepare =
           [](const fs::path& dir) {
             // The counterpart of the situation before: root stays the owner, and another group is
             // given the right to write. The chown comes first, so that the mode set afterwards is
             // the one that stays.
             ASSERT_EQ(chown((dir / "xmas.cfg").c_str(), 0, kBoardUser), 0);
             Chmod(dir / "xmas.cfg", 0664);
           },
       .needs_root = true},
      // The display paths.
      {.name = "an empty colour path",
       .config = "B\nWC\n\n\n",
       .status = 52,
       .message = "value 3, the colour file: the path is empty"},
      // Both paths and the rule that they name two files are checked before either file is
      // looked at, so these show no file.
      {.name = "an empty plain path",
       .config = "B\n\nxmas.ans\n\n",
       .status = 52,
       .message = "value 4, the plain file: the path is empty"},
      {.name = "a path ending in a separator",
       .config = "B\nWC\nscreens\\\n\n",
       .status = 64,
       .message = "value 3, the colour file: screens\\: ends in a directory separator, so it "
                  "names no file"},
      {.name = "a wildcard in a display path",
       .config = "B\nWC\nx*.bbs\n\n",
       .status = 64,
       .message = "value 3, the colour file: x*.bbs: \"*\" cannot be in a file name"},
      // A control byte is named, so that the reason stays one line and acts on no terminal.
      {.name = "a control byte in a display path",
       .config = "B\n\nxmas.ans\n\"x\tb.asc\"\n",
       .status = 64,
       .message = "value 4, the plain file: x<TAB>b.asc: the control byte 0x09 cannot be in a "
                  "file name"},
      {.name = "a line end in a quoted display path",
       .config = "B\nWC\n\"x\ny.bbs\"\n\n",
       .status = 64,
       .message = "value 3, the colour file: x<LF>y.bbs: the control byte 0x0A cannot be in a "
                  "file name"},
      {.name = "an escape sequence in the configuration's name",
       .config = "",
       .status = 64,
       .message = "the command line: x<0x1B>[2J.cfg: the control byte 0x1B cannot be in a file "
                  "name",
       .argument = "x\x1b[2J.cfg"},
      {.name = "a display path on a drive",
       .config = "B\nWC\nC:\\WC\\DISP\\HELLO3.BBS\n\n",
       .status = 68,
       .message = "value 3, the colour file: C:\\WC\\DISP\\HELLO3.BBS: a drive letter: this host "
                  "has no drives"},
      {.name = "a missing directory",
       .config = "B\nWC\nnodir/xmas.bbs\n\n",
       .status = 76,
       .message = "value 3, the colour file: nodir/xmas.bbs: directory nodir does not exist"},
      {.name = "a missing directory for the plain twin",
       .config = "B\n\nxmas.ans\nscreens/nodir/xmas.asc\n",
       .status = 76,
       .message = "value 4, the plain file: screens/nodir/xmas.asc: directory screens/nodir does "
                  "not exist",
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "screens"); }},
      {.name = "a path through a file",
       .config = "B\nWC\nafile/xmas.bbs\n\n",
       .status = 76,
       .message = "value 3, the colour file: afile/xmas.bbs: directory afile: " +
                  std::string(std::strerror(ENOTDIR)),
       .prepare = old_file("afile")},
      {.name = "a loop of links",
       .config = "B\nWC\nloop/xmas.bbs\n\n",
       .status = 76,
       .message = "value 3, the colour file: loop/xmas.bbs: more than 40 links on the way (a "
                  "loop of links)",
       .prepare = [](const fs::path& dir) { fs::create_symlink("loop", dir / "loop"); }},
      {.name = "a socket for a display file",
       .config = "B\nWC\nsock.bbs\n\n",
       .status = 68,
       .message = "value 3, the colour file: sock.bbs: a socket, not a file",
       .prepare = [](const fs::path& dir) { MakeSocket(dir / "sock.bbs"); }},
      {.name = "a directory for a display file",
       .config = "B\nWC\nscreens\n\n",
       .status = 75,
       .message = "value 3, the colour file: screens: names a directory, not a file",
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "screens"); }},
      {.name = "the ANSI pair in two cases",
       .config = "B\n\nxmas.ans\nXMAS.ANS\n",
       .status = 55,
       .message = "value 4, the plain file: XMAS.ANS: both ANSI paths name one file"},
      {.name = "the plain twin a link to the ANSI file",
       .config = "B\n\nxmas.ans\nalias.asc\n",
       .status = 55,
       .message = "value 4, the plain file: xmas.ans: both ANSI paths name one file",
       .prepare = [](const fs::path& dir) { fs::create_symlink("xmas.ans", dir / "alias.asc"); }},
      {.name = "the plain twin a hard link of the ANSI file elsewhere",
       .config = "B\n\ncolour/xmas.ans\nplain/twin.asc\n",
       .status = 55,
       .message = "value 4, the plain file: plain/twin.asc: both ANSI paths name one file",
       .prepare =
           [](const fs::path& dir) {
             // A hard link has its own name and directory and is not a link to follow, so
             // comparing paths cannot tell that both values mean one file. Only the identity of
             // the file, its device and inode, shows it.
             fs::create_directories(dir / "colour");
             fs::create_directories(dir / "plain");
             WriteFileBytes(dir / "colour" / "xmas.ans", "old");
             fs::create_hard_link(dir / "colour" / "xmas.ans", dir / "plain" / "twin.asc");
           }},
      {.name = "the configuration as the display file",
       .config = "B\nWC\nXMAS.CFG\n\n",
       .status = 55,
       .message = "value 3, the colour file: xmas.cfg: is the configuration file itself"},
      {.name = "the configuration as the plain twin",
       .config = "B\n\nxmas.ans\n./xmas.cfg\n",
       .status = 55,
       .message = "value 4, the plain file: ./xmas.cfg: is the configuration file itself"},
      {.name = "a file the board's user may not write",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "value 3, the colour file: xmas.bbs: " + denied_roots,
       .prepare = old_file("xmas.bbs"),
       .as_unprivileged_user = true},
      {.name = "a file of the board's user's that it may not write",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "value 3, the colour file: xmas.bbs: " + denied,
       .prepare =
           [](const fs::path& dir) {
             // The file belongs to the user the program runs as, so the message ends after the
             // reason, without the owner and the mode that are added for a file of somebody
             // else's. The mode is set last, once the content is written.
             WriteFileBytes(dir / "xmas.bbs", "old");
             ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
             Chmod(dir / "xmas.bbs", 0444);
           },
       .as_unprivileged_user = true},
      {.name = "a new file where the board's user may not add one",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 75,
       .message = "value 3, the colour file: xmas.bbs: a new file in .: " + denied,
       .as_unprivileged_user = true},
      // Two files, more than one thing wrong: the check names the file, the path and the reason
      // that the run names, whichever is met first by the run's own order.
      {.name = "a directory that takes no new ANSI file, and a read-only twin",
       .config = "B\n\na/x.ans\nb/x.asc\n",
       .status = 75,
       .message = "value 4, the plain file: b/x.asc: " + denied_roots,
       .prepare =
           [](const fs::path& dir) {
             // Both files would fail: `a` takes no new file from the board's user, and b/x.asc may
             // not be written. The twin is named although it is the later value, so an existing
             // file that refuses writing is reported before a new file that cannot be made.
             fs::create_directory(dir / "a");
             fs::create_directory(dir / "b");
             WriteFileBytes(dir / "b" / "x.asc", "old");
             Chmod(dir / "b" / "x.asc", 0644);
           },
       .as_unprivileged_user = true},
      {.name = "one directory that takes no new ANSI file, and a read-only twin there",
       .config = "B\n\nx.ans\nx.asc\n",
       .status = 75,
       .message = "value 4, the plain file: x.asc: " + denied_roots,
       .prepare = old_file("x.asc"),
       .as_unprivileged_user = true},
      {.name = "a dangling link into a directory that takes no new file, and a read-only twin",
       .config = "B\n\nlink.ans\nb/x.asc\n",
       .status = 75,
       .message = "value 4, the plain file: b/x.asc: " + denied_roots,
       .prepare =
           [](const fs::path& dir) {
             // The link leads to a/x.ans, which does not exist, so link.ans counts as a new file
             // in `a`, where none can be made. As in the situations above, the existing read-only
             // twin is what gets reported.
             fs::create_directory(dir / "a");
             fs::create_directory(dir / "b");
             fs::create_symlink("a/x.ans", dir / "link.ans");
             WriteFileBytes(dir / "b" / "x.asc", "old");
             Chmod(dir / "b" / "x.asc", 0644);
           },
       .as_unprivileged_user = true},
      {.name = "a read-only ANSI file, and a twin's directory that takes no new file",
       .config = "B\n\nx.ans\nb/x.asc\n",
       .status = 75,
       .message = "value 3, the colour file: x.ans: " + denied_roots,
       .prepare =
           [](const fs::path& dir) {
             // The reverse of the earlier situations: here the colour file is the existing one
             // that may not be written, and the twin is the new one that cannot be made.
             fs::create_directory(dir / "b");
             WriteFileBytes(dir / "x.ans", "old");
             Chmod(dir / "x.ans", 0644);
           },
       .as_unprivileged_user = true},
      {.name = "a missing directory, and a directory as the twin",
       .config = "B\n\nnone/x.ans\nscreens\n",
       .status = 76,
       .message = "value 3, the colour file: none/x.ans: directory none does not exist",
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "screens"); }},
      {.name = "a socket as the ANSI file, and a twin's path through a file",
       .config = "B\n\nx.ans\nfile/x.asc\n",
       .status = 68,
       .message = "value 3, the colour file: x.ans: a socket, not a file",
       .prepare =
           [](const fs::path& dir) {
             // Taken alone, the twin's path would end with 76, because `file` is not a directory.
             // The socket at value 3 is met first and decides the status, 68.
             WriteFileBytes(dir / "file", "old");
             MakeSocket(dir / "x.ans");
           }},
      {.name = "a directory as the ANSI file, and the twin the same name in another case",
       .config = "B\n\nscreens\nSCREENS\n",
       .status = 75,
       .message = "value 3, the colour file: screens: names a directory, not a file",
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "screens"); }},
      {.name = "one read-only file by two names",
       .config = "B\n\nx.ans\nX.ANS\n",
       .status = 55,
       .message = "value 4, the plain file: x.ans: both ANSI paths name one file",
       .prepare = old_file("x.ans"),
       .as_unprivileged_user = true},
      {.name = "a pair written in place where the twin is missing",
       .config = "B\n\nscreens/x.ans\nscreens/x.asc\n",
       .status = 75,
       .message = "value 4, the plain file: screens/x.asc: a new file in screens: " + denied,
       .prepare =
           [](const fs::path& dir) {
             // x.ans could be written in place, but x.asc does not exist and root's directory
             // takes no new file. The failure of the twin stops the pair, and the check does not
             // announce x.ans as writable.
             fs::create_directory(dir / "screens");
             WriteFileBytes(dir / "screens" / "x.ans", "old");
             Chmod(dir / "screens" / "x.ans", 0666);
           },
       .as_unprivileged_user = true},
      {.name = "a pair written in place",
       .config = "B\n\nscreens/x.ans\nscreens/x.asc\n",
       .status = 0,
       .modes = {kInPlace, kInPlace},
       .prepare =
           [](const fs::path& dir) {
             // With both files already there and open to everyone, no new file is needed, and the
             // same directory that stopped the pair above is good enough.
             fs::create_directory(dir / "screens");
             for (const char* name : {"x.ans", "x.asc"}) {
               WriteFileBytes(dir / "screens" / name, "old");
               Chmod(dir / "screens" / name, 0666);
             }
           },
       .as_unprivileged_user = true},
      {.name = "a WC file where no new file may be made, and a plain path that would fail",
       .config = "B\nWC\na/x.bbs\nnone/x.asc\n",
       .status = 75,
       .message = "value 3, the colour file: a/x.bbs: a new file in a: " + denied,
       .prepare = [](const fs::path& dir) { fs::create_directory(dir / "a"); },
       .as_unprivileged_user = true},
      {.name = "a clock past the supported years",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 5,
       .message = "the clock: the date 01-01-2079 is outside 1 January 1753 to 31 December 2078",
       .date_time = "2079-01-01 00:00:05"},
      {.name = "a clock in the last days of the supported years",
       .config = "B\nWC\nxmas.bbs\n\n",
       .status = 5,
       .message = "the clock: the date 12-26-2078 counts to 25 December 2079, outside 1 January "
                  "1753 to 31 December 2078",
       .date_time = "2078-12-26 09:00:00"},
  };
}

// Runs each situation three times in one directory: the check, the preview, then the real run. The
// order matters, because the first two must leave the directory as it was, which the snapshot
// proves, and the run then meets exactly the files on which the check based its answer.
TEST_F(Check, EndsAsTheRunEndsAndChoosesAsItWrites) {
  const bool root = geteuid() == 0;
  for (const Situation& situation : Situations()) {
    // Root runs these as another user, or they are rules for root's runs.
    if ((situation.as_unprivileged_user || situation.needs_root) && !root) continue;
    // A fresh directory for each situation, removed at the end of the turn, so that no file, mode
    // or owner carries over to the next one.
    TempDir world;
    // Lets the board's user enter and read but not add files, as the directory belongs to root
    // then. The situation of a new file in a directory that takes none relies on this mode and
    // needs no `prepare`.
    Chmod(world.Path(), 0755);
    // An empty `config` normally means that there is no xmas.cfg at all, as in the situations
    // about a missing file. Status 62 is the exception: a configuration that ends too early must
    // exist, even when it holds 0 bytes.
    if (!situation.config.empty() || situation.status == 62) {
      WriteFileBytes(world / "xmas.cfg", situation.config);
    }
    if (situation.prepare) situation.prepare(world.Path());
    RunOptions options;
    options.date_time = situation.date_time;
    options.working_directory = world.Path().string();
    options.as_unprivileged_user = situation.as_unprivileged_user;
    options.arguments = {"--check", situation.argument};
    // Taken after `prepare`, so it includes the files that were made on purpose.
    const auto before = Snapshot(world.Path());
    const RunResult check = RunYulira(options);
    EXPECT_EQ(Snapshot(world.Path()), before) << situation.name << ": the check changed a file";
    EXPECT_EQ(check.exit_status, situation.status) << situation.name << "\n" << check.output;
    EXPECT_EQ(check.output.find('\r'), std::string::npos) << situation.name;
    EXPECT_EQ(check.error_output, "") << situation.name;
    // Each line is one of the check's own, whatever bytes a value holds: none is split, and
    // no byte but the line end is a control byte.
    std::istringstream check_lines(check.output);
    for (std::string line; std::getline(check_lines, line);) {
      EXPECT_TRUE(std::regex_search(line, std::regex("^(value [1-4], |format: |design: |count: |"
                                                     "warning: |(WC!3.x|ANSI|plain) file: |"
                                                     "the (command line|clock): |configuration "
                                                     "OK$|Error : )")))
          << situation.name << ": " << line;
      // The cast is needed because char may be signed: a byte of UTF-8 such as 0xC3 would then be
      // -61, less than 0x20, and would count as a control byte.
      EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                               [](char byte) { return static_cast<unsigned char>(byte) < 0x20; }))
          << situation.name << ": " << line;
    }
    // The display files' lines, in order, and the last line.
    std::vector<std::string> modes;
    // Splits a file line into the kind, the path and the bracketed end: "ANSI file: /t/x.ans
    // (exists; would be replaced)" gives "/t/x.ans" and "(exists; would be replaced)". The paths
    // the check prints are whole ones, so the test can look at the files from its own working
    // directory.
    const std::regex file_line("^(WC!3.x|ANSI|plain) file: (.*) (\\(.*\\))$");
    std::vector<std::string> paths;
    std::istringstream lines(check.output);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_match(line, match, file_line)) {
        paths.push_back(match[2]);
        modes.push_back(match[3]);
      }
    }
    EXPECT_EQ(modes, situation.modes) << situation.name << "\n" << check.output;

    // Each file's inode before the run tells how the run wrote it.
    std::vector<ino_t> inodes;
    // `inodes`, `paths` and `modes` share one index. A file that does not exist yet is entered as
    // 0, which keeps the three aligned. This must happen before the real run, which may change the
    // inodes.
    for (const std::string& path : paths) {
      struct stat info;
      inodes.push_back(stat(path.c_str(), &info) == 0 ? info.st_ino : 0);
    }
    // A preview of the configuration ends as the run ends too, writing nothing: the reason and the
    // report where the run fails, the day's picture only where it writes.
    options.arguments = {"--preview", situation.argument};
    const RunResult preview = RunYulira(options);
    EXPECT_EQ(Snapshot(world.Path()), before) << situation.name << ": the preview changed a file";
    EXPECT_EQ(preview.exit_status, situation.status) << situation.name << "\n" << preview.output;
    // The picture names Christmas, so finding that word shows that something was drawn; the
    // absence of "Error :" shows that no report follows it.
    if (situation.status == 0) {
      EXPECT_NE(preview.output.find("Christmas"), std::string::npos) << situation.name;
      EXPECT_EQ(preview.output.find("Error :"), std::string::npos) << situation.name;
    } else {
      // The preview does not list the values as the check does, so on failure the reason and the
      // report are its complete output.
      EXPECT_EQ(preview.output,
                situation.message + "\nError : " + std::to_string(situation.status) + " \n")
          << situation.name;
    }

    // Only the arguments change. The date, the directory and the user stay those of the check,
    // without which the two results could not be compared.
    options.arguments = {situation.argument};
    const RunResult run = RunYulira(options);
    EXPECT_EQ(run.exit_status, situation.status) << situation.name;
    const std::string number = std::to_string(situation.status);
    if (situation.status == 0) {
      EXPECT_EQ(LastLine(check.output), "configuration OK") << situation.name;
      EXPECT_EQ(run.error_output, "") << situation.name;
    } else {
      // The run ends its lines with CRLF and the check with LF. LastLine removes only the LF, so
      // one "\r" has to be added before the two are equal.
      EXPECT_EQ(LastLine(check.output) + "\r", LastLine(run.output)) << situation.name;
      EXPECT_EQ(LastLine(check.output), "Error : " + number + " ") << situation.name;
      // The check says why on the line before; the run, its standard error a file, says it there.
      EXPECT_TRUE(
          check.output.ends_with("\n" + situation.message + "\nError : " + number + " \n") ||
          check.output == situation.message + "\nError : " + number + " \n")
          << situation.name << "\n"
          << check.output;
      // The run's standard error holds exactly this one line, with the same reason as in the
      // check's output. Comparing the whole text also rules out any second message.
      EXPECT_EQ(run.error_output, "yulira: " + situation.message + " (error " + number + ")\n")
          << situation.name;
    }
    // A failed run promises nothing about its files, so they are looked at only after success.
    for (size_t index = 0; index < paths.size() && situation.status == 0; ++index) {
      struct stat info;
      // Covers the files announced as new as well: each file that the check listed must exist now.
      ASSERT_EQ(stat(paths[index].c_str(), &info), 0) << situation.name << " " << paths[index];
      // Replacing a file puts a new one under the old name, which shows as another inode. Writing
      // in place keeps the inode, and so it does for a device such as /dev/null.
      if (modes[index] == kReplaced) {
        EXPECT_NE(info.st_ino, inodes[index]) << situation.name << ": not replaced";
      }
      if (modes[index] == kInPlace) {
        EXPECT_EQ(info.st_ino, inodes[index]) << situation.name << ": not written in place";
      }
    }
  }
}

// Started in a directory that was removed meanwhile (a shell left in it): the directory takes no
// new file, and the check says so, as the run does, instead of a file under "/".
TEST_F(Check, ARemovedCurrentDirectoryTakesNoNewFile) {
  // The configuration stays in the directory that survives and is named below by its whole path,
  // since nothing can be found relative to a directory that is gone.
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  // The reason names the lock file and not xmas.bbs, because the turn is taken before the display
  // file is made. A removed directory accepts no new entry, and the system answers ENOENT.
  const std::string message = "value 3, the colour file: xmas.bbs: making ./.yulira.lock: " +
                              std::string(std::strerror(ENOENT));
  RunOptions options;
  options.working_directory = dir.Path().string();
  // Shell text placed before the program. The shell enters the directory and then removes it, so
  // the program starts with a current directory that no longer has a name. The last && lets the
  // program start only if all three steps worked. Because the directory is gone at the end, the
  // same prefix works again for the run below.
  options.command_prefix = "mkdir gone && cd gone && rmdir ../gone && ";
  options.arguments = {"--check", (dir / "xmas.cfg").string()};
  const RunResult check = RunYulira(options);
  EXPECT_EQ(check.exit_status, 76);
  EXPECT_TRUE(check.output.ends_with("\n" + message + "\nError : 76 \n")) << check.output;
  options.arguments = {(dir / "xmas.cfg").string()};
  const RunResult run = RunYulira(options);
  EXPECT_EQ(run.exit_status, 76);
  EXPECT_EQ(run.error_output, "yulira: " + message + " (error 76)\n");
  // One entry also means that no lock file and no display file were left in the directory above
  // the removed one.
  EXPECT_EQ(Entries(), 1u);  // the configuration alone
}

// /dev/stdin in a pipeline is a link of /proc that stands for the pipe, whose text
// ("pipe:[3049151]") names no path: both the check and the run say so, for the configuration
// and for a display file, instead of a missing file under /proc.
TEST_F(Check, APipeBehindALinkOfProcIsNoFile) {
  Configure("Test Board BBS", "WC", "/dev/stdin", "");
  const struct {
    const char* name;
    const char* argument;
    const char* stdin_from;
    const char* said;  // what the line says before the link
  } cases[] = {
      {"the configuration", "/dev/stdin", "cat xmas.cfg |", "the command line"},
      {"a display file", "xmas.cfg", "true |", "value 3, the colour file"},
  };
  for (const auto& c : cases) {
    // A regular expression, because the process number and the pipe's number differ from run to
    // run. The square brackets around the latter are escaped, as they would otherwise form a
    // character set. `said` is inserted as part of the pattern, so it must hold no special
    // characters.
    const std::string line = std::string(c.said) +
                             ": /proc/[0-9]+/fd/0: link /proc/[0-9]+/fd/0 stands for "
                             "pipe:\\[[0-9]+\\], not a file";
    RunOptions options;
    options.working_directory = dir.Path().string();
    // Makes standard input a pipe. For the display file `true` writes nothing into it, which is
    // enough: what matters is what /dev/stdin leads to, not what it delivers.
    options.command_prefix = c.stdin_from;
    options.arguments = {"--check", c.argument};
    const RunResult check = RunYulira(options);
    EXPECT_EQ(check.exit_status, 75) << c.name << "\n" << check.output;
    // The reason must be a complete line directly before the report. The alternative with ^ is for
    // the configuration as the pipe: the check then fails before it has a value to show, and the
    // reason is the first line.
    EXPECT_TRUE(std::regex_search(check.output, std::regex("(^|\n)" + line + "\nError : 75 \n$")))
        << c.name << "\n"
        << check.output;
    options.arguments = {c.argument};
    const RunResult run = RunYulira(options);
    EXPECT_EQ(run.exit_status, 75) << c.name;
    EXPECT_TRUE(
        std::regex_match(run.error_output, std::regex("yulira: " + line + " \\(error 75\\)\n")))
        << c.name << ": " << run.error_output;
    EXPECT_EQ(Entries(), 1u) << c.name;  // the configuration alone
  }
}

TEST_F(Check, AsRootALinkAnotherUserPlantedIsRefusedAsByTheRun) {
  // Giving files to another user needs root, and so does the rule under test.
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  WriteFileBytes(dir / "secret", "root's own file");
  fs::create_directories(dir / "bbs");
  fs::create_symlink(dir / "secret", dir / "bbs" / "xmas.bbs");
  // lchown changes the link itself. chown would follow it and give `secret` to the board's user,
  // and the test would then no longer be about root's file behind a foreign link.
  ASSERT_EQ(lchown((dir / "bbs" / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
  fs::create_directories(dir / "other" / "sub");
  // `other` is the board's user's, while `sub` inside it stays root's. The third path below passes
  // through `other` and comes out again in the test's own directory without meeting a link, yet it
  // is refused: whoever owns a directory on the way can exchange what lies in it.
  ASSERT_EQ(chown((dir / "other").c_str(), kBoardUser, kBoardUser), 0);
  // The second path is the same link in another case, so the rule must also hold for names that
  // are found by ignoring case.
  for (const char* path : {"bbs/xmas.bbs", "BBS/XMAS.BBS", "other/sub/../../xmas.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    const RunResult check = RunCheck();
    EXPECT_EQ(check.exit_status, 75) << path;
    EXPECT_TRUE(check.output.ends_with("Error : 75 \n")) << path << "\n" << check.output;
    ExpectError(Run(), 75);
    // Looked at after both the check and the run, since a run that followed the link would have
    // overwritten this file.
    EXPECT_EQ(File("secret"), "root's own file") << path;
  }
}

// Every call that could create, write, rename, remove or change a file, watched by strace.
// A link whose target another user wrote with an escape sequence and line ends in it: nothing
// the check prints carries a control byte raw, and no line of its own can be forged.
TEST_F(Check, ALinksTargetWithControlBytesIsShownEscaped) {
  // One relative file name with an escape sequence, a line end and then text that looks exactly
  // like a file line of the check, closed by a carriage return. Printed as it is, it would add a
  // false line to the output.
  const std::string target = "x\x1b]0;pwn\x07\nWC!3.x file: forged (exists; would be replaced)\r";
  fs::create_directory(dir / "disp");
  fs::create_symlink(target, dir / "disp" / "xmas.bbs");
  Configure("Test Board BBS", "WC", (dir / "disp" / "xmas.bbs").string(), "");
  const RunResult check = RunCheck();
  EXPECT_EQ(check.exit_status, 0) << check.output;
  // Goes through the whole output, the value lines included. LF is the only control byte allowed,
  // and DEL (0x7f), which lies above the usual range, is excluded too. The conversion to unsigned
  // keeps bytes from 0x80 on from counting as negative.
  for (const char byte : check.output) {
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_TRUE(value == '\n' || (value >= 0x20 && value != 0x7f))
        << static_cast<int>(value) << "\n"
        << check.output;
  }
  // The forged text may appear inside an escaped path, but not at the start of a line.
  EXPECT_EQ(check.output.find("\nWC!3.x file: forged"), std::string::npos) << check.output;
}

// The check under strace, watching every call that could change a file or take a lock: no write
// but to its standard output, no open that could make or write a file, nothing made, renamed,
// removed or changed, no lock taken. `before` runs first, untraced (a mount of the check's own).
RunResult ExpectTheCheckWritesNothing(RunOptions options, int status, const std::string& context,
                                      const fs::path& watched, const std::string& before = "") {
  // strace records only the calls named here, so a further call that can change a file has to be
  // added before this test can notice it. The loop below sorts the trace into opens, writes and
  // locks; a recorded call that fits none of these and is not a plain fcntl fails the test.
  const std::string calls =
      "open,openat,openat2,creat,write,pwrite64,writev,pwritev,pwritev2,truncate,ftruncate,"
      "rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,mkdir,mkdirat,"
      "mknod,mknodat,chmod,fchmod,fchmodat,chown,fchown,lchown,fchownat,setxattr,lsetxattr,"
      "fsetxattr,removexattr,fremovexattr,utimensat,fallocate,flock,fcntl";
  // The trace goes into a directory of its own, outside `watched`; written inside it, the trace
  // would itself change the snapshot.
  TempDir trace_dir;
  // Callers pass the arguments of a plain run. The options are a copy, so the caller's stay as
  // they were.
  options.arguments.insert(options.arguments.begin(), "--check");
  // The time limit ends a check that waits for a held lock instead of only asking about it, and
  // KILL cannot be ignored. Leak detection is switched off because LeakSanitizer does not work
  // under ptrace, which strace uses. `-f` follows child processes, and `-y` prints the path behind
  // each descriptor, on which the pattern for writes below depends.
  options.command_prefix =
      "timeout -s KILL 20 " + before + " env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
      "strace -f -qq -y -e trace=" + calls + " -o " + ShellQuote((trace_dir / "trace").string());
  const auto snapshot = Snapshot(watched);
  const RunResult check = RunYulira(options);
  EXPECT_EQ(check.exit_status, status) << context << "\n" << check.output;
  EXPECT_EQ(Snapshot(watched), snapshot) << context;
  std::istringstream trace(ReadFileBytes(trace_dir / "trace"));
  // Both counters guard against an empty success: if strace had recorded nothing, no line could
  // fail, and the test would pass without having watched anything.
  int writes_to_standard_output = 0;
  int opens = 0;
  const std::regex open_call(R"(\bopen(at2?)?\(|\bcreat\()");
  // Group 2 is the descriptor and group 3 what it stands for: "write(1<pipe:[7]>" gives "1" and
  // "pipe:[7]". Without the paths that strace adds, this pattern would match no write.
  const std::regex write_call(R"(\b(p?writev?2?|pwrite64)\((\d+)<([^>]*)>)");
  // What asks about a lock or a descriptor changes nothing; what sets a lock or a lease does.
  const std::regex lock_call(R"(\bflock\(|\bfcntl\(.*F_(OFD_)?SETLKW?\b|\bfcntl\(.*F_SETLEASE)");
  const std::regex fcntl_call(R"(\bfcntl\()");
  for (std::string line; std::getline(trace, line);) {
    std::smatch match;
    // The order of the branches matters for fcntl: calls that set a lock must be caught before the
    // last branch, which lets other fcntl calls pass.
    if (std::regex_search(line, open_call)) {
      // Only opening for reading is left: each flag that creates a file, empties it or allows
      // writing fails the test, and the message shows the traced line.
      ++opens;
      EXPECT_EQ(line.find("O_CREAT"), std::string::npos) << context << ": " << line;
      EXPECT_EQ(line.find("O_TMPFILE"), std::string::npos) << context << ": " << line;
      EXPECT_EQ(line.find("O_WRONLY"), std::string::npos) << context << ": " << line;
      EXPECT_EQ(line.find("O_RDWR"), std::string::npos) << context << ": " << line;
      EXPECT_EQ(line.find("O_TRUNC"), std::string::npos) << context << ": " << line;
    } else if (std::regex_search(line, match, write_call)) {
      // The sanitizer runtime probes memory by writing it into a pipe of its own.
      if (YULIRA_SANITIZED && match[3].str().starts_with("pipe:")) continue;
      EXPECT_EQ(match[2], "1") << context << ": " << line;
      ++writes_to_standard_output;
    } else if (std::regex_search(line, lock_call)) {
      ADD_FAILURE() << context << ": " << line;
    } else if (!std::regex_search(line, fcntl_call) && !line.starts_with("+++") &&
               line.find("exited with") == std::string::npos) {
      // no other watched call may be made at all
      ADD_FAILURE() << context << ": " << line;
    }
  }
  EXPECT_GT(opens, 0) << context << ": the trace saw no open at all";  // the configuration
  EXPECT_GT(writes_to_standard_output, 0) << context << ": the trace saw no output";
  // Handed back so that callers can also examine what the check printed.
  return check;
}

TEST_F(Check, WritesAndCreatesNothing) {
  // With xmas.ans there and xmas.asc missing, the first case covers both answers, a file to
  // replace and a file to create.
  fs::create_directory(dir / "screens");
  WriteFileBytes(dir / "screens" / "xmas.ans", "old");
  // Two configurations that are good and two that fail, because the way to an error must leave the
  // directory untouched just as the way to success does. The third reaches one file through two
  // spellings.
  const struct {
    const char* name;
    const char* config;
    int status;
  } cases[] = {
      {"a good ANSI configuration", "B\n\nscreens/xmas.ans\nscreens/xmas.asc\n", 0},
      {"a good WC configuration", "B\nWC\nscreens/xmas.bbs\n\n", 0},
      {"the same file twice", "B\n\nscreens/xmas.ans\nSCREENS/XMAS.ANS\n", 55},
      {"three lines", "B\nWC\nscreens/xmas.bbs\n", 62},
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir / "xmas.cfg", c.config);
    RunOptions options;
    options.working_directory = dir.Path().string();
    options.arguments = {"xmas.cfg"};
    ExpectTheCheckWritesNothing(options, c.status, c.name, dir.Path());
  }
}

// The same in each place a turn can be taken, with its lock file there or not, free or held by
// a run: the display directory's own lock file, as the board's user and as root; a place of the
// board's user's own (the runtime directory of its unit) where it may only write in place; and,
// for a root check there, the board's home, where root meets the board's in-place runs (the
// tests' board user has no home: that check sees a user database that gives it one).
TEST_F(Check, WritesAndCreatesNothingWhereverATurnIsTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as the board's user (CI runs as root)";
  const fs::path screens = dir / "screens";
  const fs::path runtime = dir / "runtime";
  const fs::path home = dir / "home";
  for (const fs::path& made : {screens, runtime, home}) fs::create_directory(made);
  for (const char* name : {"xmas.ans", "xmas.asc"}) {
    // The files are the board's user's own, so it can still write into them once `screens` belongs
    // to root and takes no new file. The rows with mode 0711 depend on that.
    WriteFileBytes(screens / name, "old");
    ASSERT_EQ(chown((screens / name).c_str(), kBoardUser, kBoardUser), 0);
  }
  for (const fs::path& own : {runtime, home}) {
    // Each of these places belongs to the board's user and is closed to others. The root check can
    // still look into the home directory, as root is not held back by the mode.
    ASSERT_EQ(chown(own.c_str(), kBoardUser, kBoardUser), 0);
    Chmod(own, 0700);
  }
  Configure("Test Board BBS", "", "screens/xmas.ans", "screens/xmas.asc");
  // Made outside the loop, so that it is still there when the last row uses its prefix. Only the
  // row about the home directory does; the other rows run with the usual user database.
  const UserDatabaseWithHome with_home(kBoardUser, kBoardUser, home);
  enum class Lock { None, Free, Held };
  const struct {
    const char* name;
    // Also decides who owns `screens`: 0755 goes with the board's user and 0711 with root.
    mode_t screens_mode;
    bool as_board_user;
    const fs::path& place;    // where the lock file is
    bool named_by_directory;  // ".yulira.lock", or the name a place of own gives it
    bool home;
  } places[] = {
      {"the display directory's, the board's check", 0755, true, screens, false, false},
      {"the display directory's, root's check", 0755, false, screens, false, false},
      {"the runtime directory's, the board's check", 0711, true, runtime, true, false},
      {"the board's home, root's check", 0711, false, home, true, true},
  };
  for (const auto& place : places) {
    // The board's own directory, or root's that the board's user may only pass through.
    const uid_t owner = place.screens_mode == 0755 ? kBoardUser : 0;
    // Set again for each row, because the row before may have left another owner and another mode.
    ASSERT_EQ(chown(screens.c_str(), owner, owner), 0);
    Chmod(screens, place.screens_mode);
    struct stat screens_status;
    // The device and the inode are needed for the name of a lock file that lies outside the
    // display directory. Changing the owner or the mode, as above, does not alter them.
    ASSERT_EQ(stat(screens.c_str(), &screens_status), 0);
    // In the display directory the plain name is enough. A place that can serve several display
    // directories needs a name for each: for device 2049 and inode 77 it is
    // ".yulira-2049-77.lock". The name must be built exactly as the program builds it, or the
    // check would look for another file and miss the holder.
    const fs::path lock =
        place.place / (place.named_by_directory
                           ? ".yulira-" + std::to_string(screens_status.st_dev) + "-" +
                                 std::to_string(screens_status.st_ino) + ".lock"
                           : std::string(".yulira.lock"));
    for (const Lock state : {Lock::None, Lock::Free, Lock::Held}) {
      const std::string context = std::string(place.name) + (state == Lock::None   ? ", none there"
                                                             : state == Lock::Free ? ", free"
                                                                                   : ", held");
      // -1 means that this turn has no lock file, and nothing is then removed at the end.
      int holder = -1;
      if (state != Lock::None) {
        // O_EXCL makes the open fail if the file is already there, so a lock file left over from
        // the state before is noticed here.
        holder = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(holder, 0) << context;
        // The tests run as root, so the lock file is given to the board's user, as if one of its
        // own runs had made it. With mode 0600 the check that runs as that user could not read it
        // otherwise.
        ASSERT_EQ(fchown(holder, kBoardUser, kBoardUser), 0) << context;
        // F_SETLK returns at once instead of waiting. The holder is the test process itself, which
        // is why the expected message below contains getpid().
        if (state == Lock::Held) {
          ASSERT_GE(LockedForWriting(holder, F_SETLK), 0) << context;
        }
      }
      RunOptions options;
      options.working_directory = dir.Path().string();
      options.arguments = {"xmas.cfg"};
      options.as_unprivileged_user = place.as_board_user;
      // Given in every row, also where the turn is taken elsewhere, so the check has to choose the
      // right place itself and not merely use the only one offered.
      options.runtime_directory = runtime.string();
      // The expected status is 0 even while the lock is held: the check reports the holder but
      // does not wait for it or fail because of it.
      const RunResult check = ExpectTheCheckWritesNothing(options, 0, context, dir.Path(),
                                                          place.home ? with_home.Prefix() : "");
      // It met the turn there: held, it names the holder; the board's home, it found.
      const std::string held = "another run holds screens now (process " +
                               std::to_string(getpid()) + ", by " +
                               (place.named_by_directory ? lock.string() : "screens/.yulira.lock");
      // Compares two truths, so the message must appear when the lock is held and must be absent
      // when it is free or not there. A lock in the display directory is named relative to the
      // working directory, one in a place of its own by its whole path.
      EXPECT_EQ(check.output.find(held) != std::string::npos, state == Lock::Held)
          << context << "\n"
          << check.output;
      // Shows for the two states without a holder as well that the check found a usable place for
      // the turn.
      EXPECT_EQ(check.output.find("cannot take turns"), std::string::npos) << context << "\n"
                                                                           << check.output;
      // Removing the file gives the next state a clean start, and closing the descriptor ends the
      // lock.
      if (holder >= 0) {
        unlink(lock.c_str());
        close(holder);
      }
    }
  }
}

}  // namespace
}  // namespace yulira::testing
