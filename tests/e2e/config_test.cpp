// The command line and the configuration file through the real program: the usage screen and
// every error a configuration can meet, each with the error number as the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "expected_console.h"
#include "run_program.h"
#include "screen.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBanner = RedirectedBanner();

const std::string kUsageRows[] = {
    "   >>>>>>>>>>>>>>>>>>>>>>>>>>>> Yulira Xmas <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
    "",
    "YULIRA requires a Config file.  It must be listed on the command",
    "line for YULIRA to run.  The format of the CFG file is as follows:",
    "",
    "The Brisel Board BBS     <- List your BBS Name",
    "WC                       <- 'WC' for WC!3.x Color Codes or blank for ANSI/ASCii ",
    "C:\\WC\\DISP\\HELLO3.BBS    <- Path for Color file",
    "                         <- Path for ASCii file [BLANK] if using WC!3.x color",
    "",
    "The CFG file requires 4 lines and they all must be included.",
    "",
    "Thanks for using Yulira Xmas v1.0",
    "Copyright 1991 Brisel Board Software     All Rights Reserved",
    "Compiled : 8 December, 1991",
};

// Redirected, a run without an argument ends its lines with CR LF; the answer to --help with the
// host's LF.
std::string UsageOutput(const std::string& line_end = "\r\n") {
  std::string output;
  for (const auto& row : kUsageRows) output += row + line_end;
  return output;
}

// What --help shows under the usage screen: every command line of the program.
const std::string kCommandLineRows[] = {
    "",
    "yulira CONFIG             the daily run: rewrites the display files it names",
    "yulira --check CONFIG     shows what a run would do, and writes nothing",
    "yulira --show FILE        shows a display file as the board's callers see it",
    "yulira --preview CONFIG [YYYY-MM-DD]",
    "                          shows the colour file a run would write that day",
    "                          (today without a day), and writes nothing",
    "yulira --help | --version this screen | the release",
};

// The answer to --help, in the host's line ends when redirected.
std::string HelpOutput() {
  std::string output = UsageOutput("\n");
  for (const auto& row : kCommandLineRows) output += row + "\n";
  return output;
}

size_t EntriesIn(const fs::path& directory) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

class Configuration : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir / "xmas.cfg",
                   "Test Board\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
  }
  RunResult Run(std::vector<std::string> arguments, bool as_unprivileged_user = false) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.working_directory = dir.Path().string();
    options.as_unprivileged_user = as_unprivileged_user;
    return RunYulira(options);
  }
  TempDir dir;
};

TEST_F(Configuration, NoArgumentShowsTheUsageScreenAndTouchesNoFile) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"   "},
        std::vector<std::string>{"", ""}}) {
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.output, kBanner + UsageOutput());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // only xmas.cfg
  }
  EXPECT_EQ(kUsageRows[6].size(), 80u);
}

TEST_F(Configuration, HelpAndVersionAreAnsweredAloneWithStatus0) {
  // Before the run: no banner, no day count (a clock out of range does not matter), no file.
  for (const char* date_time : {kTreeDay, "2079-01-01 00:00:05"}) {
    RunOptions options;
    options.date_time = date_time;
    options.working_directory = dir.Path().string();
    options.arguments = {"--help"};
    const RunResult help = RunYulira(options);
    EXPECT_EQ(help.output, HelpOutput()) << date_time;
    EXPECT_EQ(help.exit_status, 0) << date_time;
    options.arguments = {"--version"};
    const RunResult version = RunYulira(options);
    EXPECT_EQ(version.output, "yulira " YULIRA_VERSION "\n") << date_time;
    EXPECT_EQ(version.exit_status, 0) << date_time;
  }
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // only xmas.cfg
}

TEST_F(Configuration, EveryOtherCommandLineIsStillAPath) {
  // A configuration that happens to be called --help: every other spelling of the command line
  // names it, by the rules of any path.
  WriteFileBytes(dir / "--help", "Test Board\r\nWC\r\nxmas.bbs\r\n\r\n");
  const struct {
    std::vector<std::string> arguments;
    bool names_the_file;
  } cases[] = {
      {{"--HELP"}, true},
      {{"--Help"}, true},
      {{"--help "}, true},
      {{" --help"}, true},
      {{"./--help"}, true},
      {{"--help", ""}, true},
      {{"", "--help"}, true},
      {{"--help", "--version"}, false},
      {{"--version", "x"}, false},
      {{"--versions"}, false},
      {{"-h"}, false},
      {{"-V"}, false},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    if (c.names_the_file) {
      EXPECT_EQ(result.exit_status, 0) << shown;
      EXPECT_TRUE(result.output.ends_with("Finished....\r\n")) << shown;
    } else {
      EXPECT_EQ(result.output, kBanner + "Error : 53 \r\n") << shown;
      EXPECT_EQ(result.exit_status, 53) << shown;
    }
  }
  // With the file there, the sole argument --help is still the request.
  EXPECT_EQ(Run({"--help"}).output, HelpOutput());
}

TEST_F(Configuration, UsageScreenOnARealTerminal) {
  // Without an argument the banner is cleared away; --help shows the screen alone.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
    RunOptions options;
    options.working_directory = dir.Path().string();
    options.arguments = arguments;
    const Screen screen = RunInTmux(YuliraCommandLine(options));
    const std::string shown = ::testing::PrintToString(arguments);
    const int colours[] = {15, 0, 14, 14, 0, 11, 11, 11, 11, 0, 14, 0, 12, 12, 12};
    EXPECT_EQ(RowText(screen, 1), "") << shown;
    for (int index = 0; index < 15; ++index) {
      const int row = index + 2;
      const std::string& text = kUsageRows[index];
      EXPECT_EQ(RowText(screen, row), text.substr(0, text.find_last_not_of(' ') + 1))
          << shown << " row " << row;
      for (const auto& cell : screen[static_cast<size_t>(row - 1)]) {
        if (cell.glyph != " ") {
          EXPECT_EQ(cell.foreground, colours[index]) << shown << " row " << row;
        }
      }
    }
    // --help adds the command lines, in the colour the usage screen ends with.
    const bool help = !arguments.empty();
    for (int index = 0; index < static_cast<int>(std::size(kCommandLineRows)) && help; ++index) {
      const int row = index + 17;
      EXPECT_EQ(RowText(screen, row), kCommandLineRows[index]) << shown << " row " << row;
      for (const auto& cell : screen[static_cast<size_t>(row - 1)]) {
        if (cell.glyph != " ") {
          EXPECT_EQ(cell.foreground, 3) << shown << " row " << row;
        }
      }
    }
    for (int row = help ? 17 + static_cast<int>(std::size(kCommandLineRows)) : 17; row <= 25;
         ++row) {
      EXPECT_EQ(RowText(screen, row), "") << shown << row;
    }
  }
}

TEST_F(Configuration, AValidFileIsFoundFromCapitalsAndTheRunEndsNormally) {
  for (const char* argument : {"xmas.cfg", "XMAS.CFG", "Xmas.Cfg  ", "./XMAS.CFG"}) {
    const RunResult result = Run({argument});
    EXPECT_EQ(result.exit_status, 0) << argument;
    EXPECT_NE(result.output.find("Finished....\r\n"), std::string::npos) << argument;
  }
}

TEST_F(Configuration, EveryConfigurationErrorEndsWithItsNumberAsTheStatus) {
  fs::create_directory(dir / "adir");
  WriteFileBytes(dir / "short.cfg", "Board\r\nWC\r\nx.bbs\r\n");
  WriteFileBytes(dir / "empty.cfg", "");
  const struct {
    const char* argument;
    int error;
  } cases[] = {
      {"missing.cfg", 53}, {"nodir/xmas.cfg", 76}, {"xmas.cfg/x", 76}, {"*.cfg", 64},
      {"xmas?.cfg", 64},   {"\txmas.cfg", 64},     {"a;b", 64},        {"c:\\wc\\xmas.cfg", 68},
      {"adir", 75},        {"short.cfg", 62},      {"empty.cfg", 62},  {"/dev/null", 75},
  };
  for (const auto& c : cases) {
    const RunResult result = Run({c.argument});
    EXPECT_EQ(result.output, kBanner + "Error : " + std::to_string(c.error) + " \r\n")
        << c.argument;
    EXPECT_EQ(result.exit_status, c.error) << c.argument;
  }
}

TEST_F(Configuration, AFileTheUserMayNotReadIsError75) {
  WriteFileBytes(dir / "secret.cfg", "Board\r\nWC\r\nx.bbs\r\n\r\n");
  fs::permissions(dir / "secret.cfg", fs::perms::owner_write);
  // Root reads anything: run unprivileged, as a sysop's cron job would.
  const RunResult result = Run({"secret.cfg"}, /*as_unprivileged_user=*/true);
  EXPECT_EQ(result.output, kBanner + "Error : 75 \r\n");
  EXPECT_EQ(result.exit_status, 75);
}

}  // namespace
}  // namespace yulira::testing
