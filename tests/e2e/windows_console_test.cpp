// The Windows build's screens: yulira.exe run by wine in tmux at 80x25 (wine turns the Windows
// console calls into terminal sequences) must show the same cells in the same colours as the
// Linux build on the same configuration at the same fixed time. Runs when YULIRA_WINDOWS_EXE
// names the cross-built program; scripts/windows-tests.sh sets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "run_program.h"
#include "screen.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

// wine shows a black console background as the terminal's own, so only the colour is compared,
// not whether the terminal was told it.
void ExpectSameScreens(const Screen& linux_screen, const Screen& windows_screen) {
  for (size_t row = 0; row < 25; ++row) {
    EXPECT_EQ(RowText(windows_screen, static_cast<int>(row + 1)),
              RowText(linux_screen, static_cast<int>(row + 1)))
        << "row " << row + 1;
    for (size_t column = 0; column < 80; ++column) {
      const Cell& expected = linux_screen[row][column];
      const Cell& shown = windows_screen[row][column];
      if (expected.glyph == " ") continue;
      EXPECT_EQ(shown.foreground, expected.foreground)
          << "row " << row + 1 << " column " << column + 1;
      EXPECT_EQ(shown.background, expected.background)
          << "row " << row + 1 << " column " << column + 1;
    }
  }
}

// wine's ntdll reads the host's clock from within the program's own process, so the tests' clock
// preload fixes the Windows build's clock too. It leaves the monotonic clock, by which wine
// times its waits, and the file times, by which it checks its prefix, real.
std::string WineCommandLine(const std::string& windows_exe, const std::string& date_time,
                            const std::string& arguments) {
  return "env TZ=UTC " + FixedClockAssignments(date_time) + " WINEDEBUG=-all wine " +
         ShellQuote(windows_exe) + arguments;
}

struct ConsoleRun {
  std::string name;
  std::string date_time;
  std::vector<std::string> arguments;
  std::string config = "Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n";
};
void PrintTo(const ConsoleRun& run, std::ostream* out) { *out << run.name; }

class WindowsConsole : public ::testing::TestWithParam<ConsoleRun> {};

TEST_P(WindowsConsole, ShowsTheLinuxBuildsScreen) {
  const char* windows_exe = std::getenv("YULIRA_WINDOWS_EXE");
  if (windows_exe == nullptr)
    GTEST_SKIP() << "needs the Windows build and wine (YULIRA_WINDOWS_EXE: "
                    "scripts/windows-tests.sh runs it)";
  TempDir dir;
  WriteFileBytes(dir / "xmas.cfg", GetParam().config);
  RunOptions options;
  options.date_time = GetParam().date_time;
  options.arguments = GetParam().arguments;
  options.working_directory = dir.Path().string();
  // The Linux build shows glyphs in UTF-8 only where the locale says so; the Windows console
  // is switched to UTF-8 by the program.
  options.command_prefix = "LC_ALL=C.UTF-8";
  std::string arguments;
  // Appended: g++ 12 at -O3 warns falsely (-Wrestrict) about " " + ShellQuote(argument).
  for (const auto& argument : GetParam().arguments) {
    arguments += ' ';
    arguments += ShellQuote(argument);
  }
  // What the terminal shows after the run is not compared: wine's console resets the terminal's
  // colours when the program ends, as a Windows console does not.
  const Screen linux_screen = RunInTmux(YuliraCommandLine(options));
  const Screen windows_screen =
      RunInTmux("cd " + ShellQuote(dir.Path().string()) + " && " +
                WineCommandLine(windows_exe, GetParam().date_time, arguments));
  ExpectSameScreens(linux_screen, windows_screen);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowsConsole,
    ::testing::Values(ConsoleRun{"BannerAndSummary", kTreeDay, {"xmas.cfg"}},
                      ConsoleRun{"ThreeDigitCount", "2026-12-26 12:00:00", {"xmas.cfg"}},
                      ConsoleRun{"UsageScreen", kTreeDay, {}},
                      ConsoleRun{"ErrorReport", kTreeDay, {"missing.cfg"}},
                      // The check's value lines, 79 and 80 columns wide ("value N, ..." and the
                      // quotes take 29): the console moves to the next row by itself only after
                      // a full one. Three values, so that no line shows the host's own paths.
                      ConsoleRun{"CheckLinesOfTheFullWidth",
                                 kTreeDay,
                                 {"--check", "xmas.cfg"},
                                 std::string(50, 'N') + "\r\n" + std::string(51, 'F') +
                                     "\r\nxmas.bbs\r\n"},
                      // A display file shown: its codes as colours, the ornament and box drawing
                      // as glyphs, whatever its name.
                      ConsoleRun{"ShowADisplayFile",
                                 kTreeDay,
                                 {"--show", "xmas.cfg"},
                                 "@CLS@\r\n@1E@Test \x0f\xb0\xc9\xcd Board@07@\r\n@CF@blink@07@"
                                 "\r\n@PAUSE@\r\n"}));

// A console that has scrolled shows only a part of its buffer: the run's screen must start at
// the top of the window, where the user looks, not at the buffer's first row out of sight. The
// run moves the cursor itself before it writes, and wine does not move the window to the cursor,
// so only the clear's own cursor tells; a helper built for Windows makes it and reports.
TEST(WindowsConsoleClear, PutsTheCursorAtTheWindowsTopLeftNotAtTheBuffers) {
  const char* console_clear = std::getenv("YULIRA_WINDOWS_CONSOLE_CLEAR");
  if (console_clear == nullptr)
    GTEST_SKIP() << "needs the Windows build and wine (YULIRA_WINDOWS_CONSOLE_CLEAR: "
                    "scripts/windows-tests.sh runs it)";
  TempDir dir;
  RunInTmux("cd " + ShellQuote(dir.Path().string()) +
            " && WINEDEBUG=-all timeout -s KILL 60 wine " + ShellQuote(console_clear) +
            " clear.txt");
  EXPECT_EQ(ReadFileBytes(dir / "clear.txt"), "window top 40, cursor at column 0, row 40\n");
}

}  // namespace
}  // namespace yulira::testing
