#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_users.h"

namespace yulira::testing {

// The days most tests run on.
inline constexpr const char* kTreeDay = "2026-12-08 12:00:00";      // count 17: the tree
inline constexpr const char* kGreetingDay = "2026-12-21 12:00:00";  // count 4: the greeting
// The user a root test runner runs the program as (the board's user in the tests), and another
// user, neither root nor the board's, whose files the runs meet: numbers no account or group on
// the machine holds, found as the test starts.
inline const unsigned kBoardUser = UnheldId(61000);
inline const unsigned kOtherUser = UnheldId(kBoardUser + 1);

// How to start the built program: at a fixed local time (the tests' clock preload, TZ=UTC), with
// these arguments, from this directory, with its standard output sent where `output` says and its
// standard error captured.
struct RunOptions {
  // The clock's start, or "fails" or "far" (support/test_clock.cpp); empty: the real clock.
  std::string date_time = kTreeDay;
  // How many times as fast the program's monotonic clock and sleeps run (TEST_CLOCK_PACE), so
  // that its timed waits pass sooner; 1: as fast as the real one.
  int clock_pace = 1;
  std::vector<std::string> arguments;
  std::string working_directory;   // empty: the test's own
  std::string command_prefix;      // e.g. "ulimit -n 4 &&"
  std::string output_redirection;  // empty: captured; otherwise e.g. ">&-"
  // The command that runs the program, word by word: empty for this build's own program; for
  // another build, e.g. {"wine", "yulira.exe"} (never as the unprivileged user).
  std::vector<std::string> command;
  // Root passes every permission check, so a root test runner starts the program as the
  // unprivileged user kBoardUser, from a copy of its own (see RunYulira).
  bool as_unprivileged_user = false;
  // As that user, the runtime directory systemd would make for its unit (RUNTIME_DIRECTORY),
  // where its runs that write in place take their turns: empty for the test's own, "none" for
  // none, or a path.
  std::string runtime_directory;
};

struct RunResult {
  int exit_status = -1;
  std::string output;        // the bytes the program wrote to standard output
  std::string error_output;  // and to standard error (a file, so never a terminal)
};

// Runs the program and waits for it. As the unprivileged user the program is copied first into
// a world-readable directory of the run's own: that user may not reach the build directory
// (a checkout under a home directory of mode 700).
RunResult RunYulira(const RunOptions& options);

std::string ShellQuote(std::string_view text);

// The runtime directory systemd would make for the board's unit: the place of that user's own
// (it has no home) where its runs that write in place take their turns. One for the test, so
// that its runs meet there; removed when the test ends.
std::string BoardUsersRuntimeDirectory();

// The environment assignments that fix a program's clock at a local date and time (the tests'
// clock preloaded; the caller sets TZ=UTC): as words for env, and as shell-quoted words on one
// line.
std::vector<std::string> FixedClockVariables(const std::string& date_time,
                                             const std::string& clock_library = TEST_CLOCK_LIBRARY);
std::string FixedClockAssignments(const std::string& date_time,
                                  const std::string& clock_library = TEST_CLOCK_LIBRARY);

// The shell command line that RunYulira runs, without its output redirection, for options that
// do not ask for the unprivileged user.
std::string YuliraCommandLine(const RunOptions& options);

// A shell command that runs `command` with its standard output a pipe whose reader is gone
// before it starts (a FIFO beside `status_file`, opened both ways, its reading end then closed),
// and writes its exit status to `status_file`.
std::string WithReaderGone(const std::string& command, const std::string& status_file);

}  // namespace yulira::testing
