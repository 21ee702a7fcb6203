// The command line and the configuration file through the real program: the usage screen and
// every error a configuration can meet, each with the error number as the exit status.
#include <gtest/gtest.h>

#include <filesystem>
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

std::string UsageOutput() {
  std::string output;
  for (const auto& row : kUsageRows) output += row + "\r\n";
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

TEST_F(Configuration, UsageScreenOnARealTerminal) {
  RunOptions options;
  options.working_directory = dir.Path().string();
  const Screen screen = RunInTmux(YuliraCommandLine(options));
  const int colours[] = {15, 0, 14, 14, 0, 11, 11, 11, 11, 0, 14, 0, 12, 12, 12};
  EXPECT_EQ(RowText(screen, 1), "");
  for (int index = 0; index < 15; ++index) {
    const int row = index + 2;
    const std::string& text = kUsageRows[index];
    EXPECT_EQ(RowText(screen, row), text.substr(0, text.find_last_not_of(' ') + 1)) << row;
    for (const auto& cell : screen[static_cast<size_t>(row - 1)]) {
      if (cell.glyph != " ") {
        EXPECT_EQ(cell.foreground, colours[index]) << "row " << row;
      }
    }
  }
  for (int row = 17; row <= 25; ++row) EXPECT_EQ(RowText(screen, row), "") << row;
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
