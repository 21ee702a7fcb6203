// The console as a file or pipe sees it: the program run at fixed dates with its output
// redirected, compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "expected_console.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

const std::string kBanner = RedirectedBanner();

class RedirectedConsole : public ::testing::Test {
 protected:
  // A complete configuration whose display files land in the test's own directory.
  RunOptions ValidRun(const char* date_time) {
    WriteFileBytes(dir / "xmas.cfg",
                   "Test Board\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
    RunOptions options;
    options.date_time = date_time;
    options.arguments = {(dir / "xmas.cfg").string()};
    return options;
  }
  TempDir dir;
};

TEST_F(RedirectedConsole, NormalRunIsBannerThenSummaryWithTheCountInItsField) {
  const struct {
    const char* date_time;
    const char* field;
  } cases[] = {
      {"2026-12-25 00:00:01", "  0"},
      {"2026-12-24 23:59:50", "  1"},
      {kTreeDay, " 17"},
      {"2026-01-01 08:00:00", "358"},
      {"2028-01-01 08:00:00", "359"},
      {"2026-12-26 00:00:01", "364"},
      {"2027-12-31 12:00:00", "360"},  // 2028 is a leap year
  };
  for (const auto& c : cases) {
    const RunResult result = RunYulira(ValidRun(c.date_time));
    EXPECT_EQ(result.output, kBanner + "There are " + c.field + " days left till Christmas.\r\n" +
                                 "Finished....\r\n")
        << c.date_time;
    EXPECT_EQ(result.exit_status, 0) << c.date_time;
    EXPECT_EQ(result.error_output, "") << c.date_time;  // a successful run says nothing there
  }
}

TEST_F(RedirectedConsole, ClockOutsideTheSupportedYearsEndsInError5WithStatus5) {
  const struct {
    const char* date_time;
    const char* date;  // as the reason names it
  } cases[] = {{"2079-01-01 00:00:05", "01-01-2079"}, {"1752-12-31 12:00:00", "12-31-1752"}};
  for (const auto& c : cases) {
    RunOptions with_argument = ValidRun(c.date_time);
    RunOptions without_argument = with_argument;
    without_argument.arguments.clear();
    for (const RunOptions& options : {with_argument, without_argument}) {
      const RunResult result = RunYulira(options);
      EXPECT_EQ(result.output, kBanner + "Error : 5 \r\n") << c.date_time;
      EXPECT_EQ(result.exit_status, 5) << c.date_time;
      EXPECT_EQ(result.error_output, std::string("yulira: the clock: the date ") + c.date +
                                         " is outside 1 January 1753 to 31 December 2078 (error "
                                         "5)\n");
    }
  }
}

// A clock that the C library cannot read (a 32-bit time_t's after 2038) or cannot turn into a
// local date has no day to count from: error 5, with or without an argument, never a count.
TEST_F(RedirectedConsole, AClockThatCannotBeReadOrConvertedEndsInError5) {
  for (const char* clock : {"fails", "far"}) {
    RunOptions with_argument = ValidRun(clock);
    RunOptions without_argument = with_argument;
    without_argument.arguments.clear();
    for (const RunOptions& options : {with_argument, without_argument}) {
      const RunResult result = RunYulira(options);
      EXPECT_EQ(result.output, kBanner + "Error : 5 \r\n") << clock;
      EXPECT_EQ(result.exit_status, 5) << clock;
      EXPECT_TRUE(result.error_output.starts_with("yulira: the clock: the clock"))
          << result.error_output;
      EXPECT_TRUE(result.error_output.ends_with(" (error 5)\n")) << result.error_output;
      EXPECT_EQ(std::count(result.error_output.begin(), result.error_output.end(), '\n'), 1);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "xmas.bbs"));
}

TEST_F(RedirectedConsole, TheLastSixDaysOf2078HaveNoChristmasInRange) {
  const RunResult result = RunYulira(ValidRun("2078-12-26 09:00:00"));
  EXPECT_EQ(result.output, kBanner + "Error : 5 \r\n");
  EXPECT_EQ(result.exit_status, 5);
}

TEST_F(RedirectedConsole, ClosedOrFailingStandardOutputDoesNotStopTheRun) {
  for (const char* redirection : {">&-", ">/dev/full"}) {
    RunOptions options = ValidRun(kTreeDay);
    options.output_redirection = redirection;
    EXPECT_EQ(RunYulira(options).exit_status, 0) << redirection;
  }
}

TEST_F(RedirectedConsole, BrokenPipeDoesNotKillTheProcess) {
  // The reader is gone before the program writes; the run must still end normally.
  const auto status_file = dir / "status";
  ASSERT_EQ(
      std::system(
          WithReaderGone(YuliraCommandLine(ValidRun(kTreeDay)), status_file.string()).c_str()),
      0);
  EXPECT_EQ(ReadFileBytes(status_file), "0\n");
}

}  // namespace
}  // namespace yulira::testing
