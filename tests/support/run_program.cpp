#include "run_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

#include "temp_dir.h"

namespace yulira::testing {

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'') {
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

std::string YuliraCommandLine(const RunOptions& options) {
  std::string command;
  if (!options.working_directory.empty())
    command += "cd " + ShellQuote(options.working_directory) + " && ";
  command += options.command_prefix + " env TZ=UTC ";
  if (!options.date_time.empty()) {
    command += "LD_PRELOAD=" + ShellQuote(FAKETIME_LIBRARY) +
               " FAKETIME=" + ShellQuote("@" + options.date_time) + " ";
  }
  command += ShellQuote(YULIRA_BINARY);
  for (const auto& argument : options.arguments) command += " " + ShellQuote(argument);
  return command;
}

RunResult RunYulira(const RunOptions& options) {
  TempDir capture_dir;
  const auto capture = capture_dir / "stdout";
  const std::string redirection = options.output_redirection.empty()
                                      ? ">" + ShellQuote(capture.string())
                                      : options.output_redirection;
  const std::string command = "( " + YuliraCommandLine(options) + " " + redirection + " )";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) throw std::runtime_error("could not run: " + command);
  RunResult result;
  result.exit_status = WEXITSTATUS(status);
  if (options.output_redirection.empty()) result.output = ReadFileBytes(capture);
  return result;
}

}  // namespace yulira::testing
