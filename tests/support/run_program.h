#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yulira::testing {

// How to start the built program: at a fixed local time (faketime, TZ=UTC), with these
// arguments, from this directory, with its standard output sent where `output` says.
struct RunOptions {
  std::string date_time = "2026-12-08 12:00:00";  // empty: the real clock, without libfaketime
  std::vector<std::string> arguments;
  std::string working_directory;   // empty: the test's own
  std::string command_prefix;      // e.g. "setpriv --reuid=65534 ..." or "ulimit -n 4 &&"
  std::string output_redirection;  // empty: captured; otherwise e.g. ">&-"
};

struct RunResult {
  int exit_status = -1;
  std::string output;  // the bytes the program wrote to standard output
};

RunResult RunYulira(const RunOptions& options);

std::string ShellQuote(std::string_view text);

// The shell command line that RunYulira runs, without its output redirection.
std::string YuliraCommandLine(const RunOptions& options);

}  // namespace yulira::testing
