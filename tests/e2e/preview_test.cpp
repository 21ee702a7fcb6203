// yulira --preview: the colour file a run would write on a day, shown on a real terminal (tmux
// at 80x25), must look cell for cell as --show shows the file that a run on that day writes; the
// display directory and the configuration's are left as they were; a bad day or configuration
// ends in the reason and the report a check gives.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "screen.h"
#include "snapshot.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

class Preview : public DisplayDirTest {
 protected:
  void SetUp() override {
    fs::create_directory(dir / "disp");
    // Yesterday's files, which a preview must leave alone.
    WriteFileBytes(dir / "disp" / "xmas.bbs", "@0F@yesterday\r\n");
    WriteFileBytes(dir / "disp" / "xmas.ans", "\x1b[0myesterday\r\n");
    WriteFileBytes(dir / "disp" / "xmas.asc", "yesterday\r\n");
    ConfigureFormat("WC", "wc.cfg", dir.Path());
    ConfigureFormat("", "ansi.cfg", dir.Path());
  }
  // A configuration of the format in `where`, its display files in `where`/disp.
  void ConfigureFormat(const std::string& flag, const std::string& name, const fs::path& where,
                       const std::string& board = "Test Board BBS") {
    const fs::path disp = where / "disp";
    const std::string paths =
        flag == "WC" ? (disp / "xmas.bbs").string() + "\r\n"
                     : (disp / "xmas.ans").string() + "\r\n" + (disp / "xmas.asc").string();
    WriteFileBytes(where / name, board + "\r\n" + flag + "\r\n" + paths + "\r\n");
  }
  // The program with these arguments in tmux, its clock at `date_time`.
  Screen OnTerminal(const std::vector<std::string>& arguments, const std::string& date_time,
                    const fs::path& where, const std::string& locale = "C.UTF-8") {
    RunOptions options;
    options.date_time = date_time;
    options.arguments = arguments;
    options.working_directory = where.string();
    options.command_prefix = "timeout -s KILL 10 env LC_ALL=" + locale;
    return RunInTmux(YuliraCommandLine(options));
  }
  RunResult Previewed(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = {"--preview"};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.working_directory = dir.Path().string();
    return RunYulira(options);
  }
};

TEST_F(Preview, ShowsTheDaysColourFileAsShowShowsTheOneARunWrites) {
  // A name in UTF-8, which the run writes in code page 437, and one that holds a WC!3.x code,
  // which only a WC!3.x file reads as one; a name that fills column 80 of the WC greeting.
  const std::string utf8_name = "Caf\xC3\xA9 No\xC3\xABl BBS";
  const std::string coded_name = "Home@Port @0C@ BBS";
  const std::string full_name(27, 'N');
  const struct {
    const char* day;     // as the sysop types it; empty: today, by the clock
    const char* clock;   // the clock's time for both runs
    const char* format;  // "wc" or "ansi"
    const char* text;    // a text the screen shows, so that two blank screens cannot pass
    std::string board = "Test Board BBS";
    const char* locale = "C.UTF-8";
  } cases[] = {
      {"2026-12-08", "2030-06-01 09:00:00", "wc", "17 days till Christmas"},
      {"2026-12-08", "2030-06-01 09:00:00", "ansi", "17 days left"},
      {"2026-12-21", "2030-06-01 09:00:00", "wc", "only 4 days"},
      {"2026-12-21", "2030-06-01 09:00:00", "ansi", "only 4 days"},
      {"2026-12-25", "2030-06-01 09:00:00", "wc", "only 0 days"},
      {"2026-12-25", "2030-06-01 09:00:00", "ansi", "only 0 days"},
      {"2078-12-25", "2030-06-01 09:00:00", "wc", "only 0 days"},
      {"", "2026-12-08 12:00:00", "wc", "17 days till Christmas"},
      {"", "2026-12-25 23:59:00", "ansi", "only 0 days"},
      {"2026-12-08", "2030-06-01 09:00:00", "wc", "Café Noël BBS", utf8_name},
      {"2026-12-21", "2030-06-01 09:00:00", "ansi", "Café Noël BBS", utf8_name},
      {"2026-12-08", "2030-06-01 09:00:00", "ansi", "Home@Port @0C@ BBS", coded_name},
      {"2026-12-08", "2030-06-01 09:00:00", "wc", "Home@Port  BBS", coded_name},
      {"2026-12-21", "2030-06-01 09:00:00", "wc", "only 4 days", full_name},
      // A locale by name only, and a terminal that takes code page 437 bytes, which the
      // emulator shows only as far as they are ASCII.
      {"2026-12-08", "2030-06-01 09:00:00", "wc", "Café Noël BBS", utf8_name, "en_US.UTF-8"},
      {"2026-12-21", "2030-06-01 09:00:00", "wc", "only 4 days", full_name, "C"},
      {"2026-12-08", "2030-06-01 09:00:00", "ansi", "17 days left", "Test Board BBS", "C"},
  };
  for (const auto& c : cases) {
    const std::string label =
        std::string(c.day) + " " + c.clock + " " + c.format + " " + c.board + " " + c.locale;
    const std::string config = std::string(c.format) + ".cfg";
    const std::string flag = c.format == std::string("wc") ? "WC" : "";
    // The file a run writes on that day, in a directory of its own, shown by --show.
    TempDir written;
    fs::create_directory(written / "disp");
    ConfigureFormat(flag, config, written.Path(), c.board);
    const std::string run_clock = *c.day ? std::string(c.day) + " 12:00:00" : c.clock;
    RunOptions run;
    run.date_time = run_clock;
    run.arguments = {config};
    run.working_directory = written.Path().string();
    ASSERT_EQ(RunYulira(run).exit_status, 0) << label;
    const std::string file = flag == "WC" ? "disp/xmas.bbs" : "disp/xmas.ans";
    const Screen expected = OnTerminal({"--show", file}, run_clock, written.Path(), c.locale);

    ConfigureFormat(flag, config, dir.Path(), c.board);
    const auto before = Snapshot(dir.Path());
    std::vector<std::string> arguments = {"--preview", config};
    if (*c.day) arguments.push_back(c.day);
    const Screen shown = OnTerminal(arguments, c.clock, dir.Path(), c.locale);
    EXPECT_EQ(Snapshot(dir.Path()), before) << label;  // nothing changed, nothing created

    const std::vector<std::string> differences = CellDifferences(shown, expected);
    for (size_t index = 0; index < differences.size() && index < 5; ++index) {
      ADD_FAILURE() << label << ": " << differences[index];
    }
    EXPECT_EQ(differences.size(), 0u) << label;
    EXPECT_NE(ScreenText(shown).find(c.text), std::string::npos) << label << "\n"
                                                                 << ScreenText(shown);
  }
  EXPECT_EQ(File("disp/xmas.bbs"), "@0F@yesterday\r\n");
}

TEST_F(Preview, ABadDayOrConfigurationEndsInTheReasonAndTheReport) {
  WriteFileBytes(dir / "short.cfg", "Test Board BBS\r\nWC\r\n");
  WriteFileBytes(dir / "nodir.cfg", "Test Board BBS\r\nWC\r\nnodir/xmas.bbs\r\n\r\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string reason;
  } cases[] = {
      {{"wc.cfg", "2026-02-30"},
       5,
       "the command line: the date \"2026-02-30\" has no day 30: that month has 28 days"},
      {{"wc.cfg", "2028-02-30"},
       5,
       "the command line: the date \"2028-02-30\" has no day 30: that month has 29 days"},
      {{"wc.cfg", "2026-13-01"}, 5, "the command line: the date \"2026-13-01\" has no month 13"},
      {{"wc.cfg", "24.12.2026"},
       5,
       "the command line: the date \"24.12.2026\" is not written as YYYY-MM-DD, such as "
       "2026-12-24"},
      {{"wc.cfg", "2026-12-24x"},
       5,
       "the command line: the date \"2026-12-24x\" is not written as YYYY-MM-DD, such as "
       "2026-12-24"},
      {{"wc.cfg", "2079-01-01"},
       5,
       "the command line: the date \"2079-01-01\" is outside 1 January 1753 to 31 December 2078"},
      {{"wc.cfg", "1752-12-31"},
       5,
       "the command line: the date \"1752-12-31\" is outside 1 January 1753 to 31 December 2078"},
      {{"wc.cfg", "2026-12-00"},
       5,
       "the command line: the date \"2026-12-00\" has no day 0: that month has 31 days"},
      {{"wc.cfg", "2026-00-10"}, 5, "the command line: the date \"2026-00-10\" has no month 0"},
      // A day in range whose count is not: the day alone is the reason.
      {{"wc.cfg", "2078-12-26"},
       5,
       "the command line: the date \"2078-12-26\" counts to 25 December 2079, outside 1 January "
       "1753 to 31 December 2078: a run on that day fails so, whatever its configuration"},
      {{"wc.cfg", "2078-12-31"},
       5,
       "the command line: the date \"2078-12-31\" counts to 25 December 2079, outside 1 January "
       "1753 to 31 December 2078: a run on that day fails so, whatever its configuration"},
      // A sign typed before the day is the day's, not the configuration's path.
      {{"wc.cfg", "+2027-12-24"},
       5,
       "the command line: the date \"+2027-12-24\" is not written as YYYY-MM-DD, such as "
       "2026-12-24"},
      // The day typed first.
      {{"2027-12-24", "wc.cfg"},
       5,
       "the command line: the date \"2027-12-24\" stands where the configuration's path goes: the "
       "path comes first, then the day (--preview wc.cfg 2027-12-24)"},
      {{"2027-12-24"},
       5,
       "the command line: the date \"2027-12-24\" stands where the configuration's path goes: the "
       "path comes first, then the day (--preview config-file 2027-12-24)"},
      // The day is judged before the configuration is looked for, as a run reads its clock first.
      {{"missing.cfg", "2026-02-30"},
       5,
       "the command line: the date \"2026-02-30\" has no day 30: that month has 28 days"},
      {{"short.cfg", "2026-12-32"},
       5,
       "the command line: the date \"2026-12-32\" has no day 32: that month has 31 days"},
  };
  const auto before = Snapshot(dir.Path());
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += argument + " ";
    const RunResult result = Previewed(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << label;
    EXPECT_EQ(result.output, c.reason + "\nError : " + std::to_string(c.status) + " \n") << label;
  }
  // A bad configuration: the reason and the report that a check gives, after the day is taken.
  for (const std::vector<std::string>& config :
       std::vector<std::vector<std::string>>{{"short.cfg"},
                                             {"short.cfg", "2026-12-24"},
                                             {"missing.cfg", "2026-12-24"},
                                             {"nodir.cfg", "2026-12-24"}}) {
    RunOptions check;
    check.arguments = {"--check", config[0]};
    check.working_directory = dir.Path().string();
    const RunResult checked = RunYulira(check);
    ASSERT_NE(checked.exit_status, 0) << config[0];
    const std::string report = checked.output.substr(
        checked.output.rfind('\n', checked.output.rfind('\n', checked.output.size() - 2) - 1) + 1);
    const RunResult result = Previewed(config);
    EXPECT_EQ(result.exit_status, checked.exit_status) << config[0];
    EXPECT_EQ(result.output, report) << config[0];
  }
  // The clock's own range, without a day.
  const struct {
    const char* clock;
    std::string reason;
  } clocks[] = {
      {"2079-01-01 12:00:00",
       "the clock: the date 01-01-2079 is outside 1 January 1753 to 31 December 2078"},
      {"2078-12-26 00:00:00",
       "the clock: the date 12-26-2078 counts to 25 December 2079, outside 1 January 1753 to 31 "
       "December 2078"},
  };
  for (const auto& c : clocks) {
    RunOptions far;
    far.date_time = c.clock;
    far.arguments = {"--preview", "wc.cfg"};
    far.working_directory = dir.Path().string();
    const RunResult result = RunYulira(far);
    EXPECT_EQ(result.exit_status, 5) << c.clock;
    EXPECT_EQ(result.output, c.reason + "\nError : 5 \n") << c.clock;
  }
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A preview writes nothing and leaves the turns alone: who holds a display directory's turn is a
// matter of the moment, not of the day shown, so it neither waits for a run that holds one now
// nor opens, makes or looks up a lock file (strace sees every call that names a file).
TEST_F(Preview, WritesNothingAndLeavesTheTurnsAlone) {
  const int held = HoldTurnAsARunDoes(dir / "disp");
  ASSERT_GE(held, 0);
  const std::regex turn_place(R"(yulira\.lock|/run/lock|/run/yulira|/tmp/yulira-[0-9])");
  const std::regex writing_open(R"(\bopen(at2?)?\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC))");
  const std::regex changing_call(
      R"(\b(creat|rename(at2?)?|unlink(at)?|link(at)?|symlink(at)?|mkdir(at)?|mknod(at)?|)"
      R"(f?chmod(at)?|[lf]?chown(at)?|truncate|ftruncate|utimensat|fallocate)\()");
  for (const char* config : {"wc.cfg", "ansi.cfg"}) {
    TempDir trace_dir;
    RunOptions options;
    options.working_directory = dir.Path().string();
    options.arguments = {"--preview", config, "2026-12-08"};
    options.command_prefix =
        "timeout -s KILL 20 env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
        "strace -f -qq -y -e trace=%file,%desc -o " +
        ShellQuote((trace_dir / "trace").string());
    const auto before = Snapshot(dir.Path());
    const RunResult result = RunYulira(options);
    EXPECT_EQ(result.exit_status, 0) << config << "\n" << result.output;
    EXPECT_NE(result.output.find("Christmas"), std::string::npos) << config;
    EXPECT_EQ(Snapshot(dir.Path()), before) << config;
    std::istringstream trace(ReadFileBytes(trace_dir / "trace"));
    int lines = 0;
    for (std::string line; std::getline(trace, line); ++lines) {
      EXPECT_FALSE(std::regex_search(line, turn_place)) << config << ": " << line;
      EXPECT_FALSE(std::regex_search(line, writing_open)) << config << ": " << line;
      EXPECT_FALSE(std::regex_search(line, changing_call)) << config << ": " << line;
    }
    EXPECT_GT(lines, 0) << config << ": the trace saw nothing";
  }
  ReleaseTurn(dir / "disp", held);
}

}  // namespace
}  // namespace yulira::testing
