// yulira --preview: the colour file a run would write on a day, shown on a real terminal (tmux
// at 80x25), must look cell for cell as --show shows the file that a run on that day writes; the
// display directory and the configuration's are left as they were; a bad day or configuration
// ends in the reason and the report a check gives.
#include <gtest/gtest.h>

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
  void ConfigureFormat(const std::string& flag, const std::string& name, const fs::path& where) {
    const fs::path disp = where / "disp";
    const std::string paths =
        flag == "WC" ? (disp / "xmas.bbs").string() + "\r\n"
                     : (disp / "xmas.ans").string() + "\r\n" + (disp / "xmas.asc").string();
    WriteFileBytes(where / name, "Test Board BBS\r\n" + flag + "\r\n" + paths + "\r\n");
  }
  // The program with these arguments in tmux, its clock at `date_time`.
  Screen OnTerminal(const std::vector<std::string>& arguments, const std::string& date_time,
                    const fs::path& where) {
    RunOptions options;
    options.date_time = date_time;
    options.arguments = arguments;
    options.working_directory = where.string();
    options.command_prefix = "timeout -s KILL 10 env LC_ALL=C.UTF-8";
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
  const struct {
    const char* day;     // as the sysop types it; empty: today, by the clock
    const char* clock;   // the clock's time for both runs
    const char* format;  // "wc" or "ansi"
    const char* text;    // a text the screen shows, so that two blank screens cannot pass
  } cases[] = {
      {"2026-12-08", "2030-06-01 09:00:00", "wc", "17 days till Christmas"},
      {"2026-12-08", "2030-06-01 09:00:00", "ansi", "17 days left"},
      {"2026-12-21", "2030-06-01 09:00:00", "wc", "only 4 days"},
      {"2026-12-21", "2030-06-01 09:00:00", "ansi", "only 4 days"},
      {"2026-12-25", "2030-06-01 09:00:00", "wc", "only 0 days"},
      {"2026-12-25", "2030-06-01 09:00:00", "ansi", "only 0 days"},
      {"", "2026-12-08 12:00:00", "wc", "17 days till Christmas"},
      {"", "2026-12-25 23:59:00", "ansi", "only 0 days"},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.day) + " " + c.clock + " " + c.format;
    const std::string config = std::string(c.format) + ".cfg";
    // The file a run writes on that day, in a directory of its own, shown by --show.
    TempDir written;
    fs::create_directory(written / "disp");
    ConfigureFormat(c.format == std::string("wc") ? "WC" : "", config, written.Path());
    const std::string run_clock = *c.day ? std::string(c.day) + " 12:00:00" : c.clock;
    RunOptions run;
    run.date_time = run_clock;
    run.arguments = {config};
    run.working_directory = written.Path().string();
    ASSERT_EQ(RunYulira(run).exit_status, 0) << label;
    const std::string file = c.format == std::string("wc") ? "disp/xmas.bbs" : "disp/xmas.ans";
    const Screen expected = OnTerminal({"--show", file}, run_clock, written.Path());

    const auto before = Snapshot(dir.Path());
    std::vector<std::string> arguments = {"--preview", config};
    if (*c.day) arguments.push_back(c.day);
    const Screen shown = OnTerminal(arguments, c.clock, dir.Path());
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
  };
  const auto before = Snapshot(dir.Path());
  for (const auto& c : cases) {
    const RunResult result = Previewed(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << c.arguments[1];
    EXPECT_EQ(result.output, c.reason + "\nError : " + std::to_string(c.status) + " \n")
        << c.arguments[1];
  }
  // A bad configuration: the reason and the report that a check gives, after the day is taken.
  for (const std::vector<std::string>& config : std::vector<std::vector<std::string>>{
           {"short.cfg"}, {"short.cfg", "2026-12-24"}, {"missing.cfg", "2026-12-24"}}) {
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
  RunOptions far;
  far.date_time = "2079-01-01 12:00:00";
  far.arguments = {"--preview", "wc.cfg"};
  far.working_directory = dir.Path().string();
  const RunResult result = RunYulira(far);
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_EQ(result.output,
            "the clock: the date 01-01-2079 is outside 1 January 1753 to 31 December 2078\nError "
            ": 5 \n");
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

}  // namespace
}  // namespace yulira::testing
