// The Windows build's screens: yulira.exe run by wine in tmux at 80x25 (wine turns the Windows
// console calls into terminal sequences) must show the same cells in the same colours as the
// Linux build on the same configuration and (real) date. Runs when YULIRA_WINDOWS_EXE names the
// cross-built program; scripts/windows-tests.sh sets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_program.h"
#include "screen.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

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

class WindowsConsole : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WindowsConsole, ShowsTheLinuxBuildsScreen) {
  const char* windows_exe = std::getenv("YULIRA_WINDOWS_EXE");
  if (windows_exe == nullptr) GTEST_SKIP() << "YULIRA_WINDOWS_EXE is not set";
  TempDir dir;
  WriteFileBytes(dir / "xmas.cfg", "Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n");
  std::string arguments;
  // Appended: g++ 12 at -O3 warns falsely (-Wrestrict) about " " + ShellQuote(argument).
  for (const auto& argument : GetParam()) {
    arguments += ' ';
    arguments += ShellQuote(argument);
  }
  const std::string in_dir = "cd " + ShellQuote(dir.Path().string()) + " && ";
  const Screen linux_screen = RunInTmux(in_dir + ShellQuote(YULIRA_BINARY) + arguments);
  const Screen windows_screen =
      RunInTmux(in_dir + "WINEDEBUG=-all wine " + ShellQuote(windows_exe) + arguments);
  ExpectSameScreens(linux_screen, windows_screen);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowsConsole,
    ::testing::Values(std::vector<std::string>{"xmas.cfg"},       // banner and summary
                      std::vector<std::string>{},                 // usage screen
                      std::vector<std::string>{"missing.cfg"}));  // error report

}  // namespace
}  // namespace yulira::testing
