/*
 * Builds the shell command lines that start the program under test, and runs them. CommandLineOf
 * puts the line together for both YuliraCommandLine, which only returns it, and RunYulira, which
 * adds redirections into a directory of the run's own, waits, and reads the files back. Paths and
 * arguments go through ShellQuote, while `command_prefix` and `output_redirection` go in raw
 * because they are shell syntax. The runtime directory and the library copies are made on first
 * use and shared by later calls in the same process.
 */
#include "run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// Built by appending only: g++ 12 at -O3 warns falsely (-Wrestrict) about "literal" + a string
// made on the spot.
std::string CommandLineOf(const RunOptions& options, const std::string& program,
                          const std::string& clock_library, const std::string& user_switch) {
  std::string command;
  // Joined with &&, so the program does not start in the wrong directory when the cd fails.
  if (!options.working_directory.empty()) {
    command += "cd ";
    command += ShellQuote(options.working_directory);
    command += " && ";
  }
  command += options.command_prefix;
  command += ' ';
  command += user_switch;
  // Comes after the user switch, so the clock library is preloaded by this env for the program
  // alone and setpriv runs without it.
  command += " env TZ=UTC ";
  if (!options.date_time.empty()) {
    command += FixedClockAssignments(options.date_time, clock_library);
    command += ' ';
  }
  if (options.clock_pace != 1) {
    // The pace is read by the preloaded clock, which is there only when a date is given; without
    // one the setting would be ignored in silence.
    if (options.date_time.empty()) throw std::logic_error("a paced clock needs the clock preload");
    command += "TEST_CLOCK_PACE=";
    command += std::to_string(options.clock_pace);
    command += ' ';
  }
  if (options.command.empty()) {
    command += ShellQuote(program);
  } else {
    for (const auto& word : options.command) {
      command += ' ';
      command += ShellQuote(word);
    }
  }
  for (const auto& argument : options.arguments) {
    command += ' ';
    command += ShellQuote(argument);
  }
  return command;
}

// The mode is set outright to 755, whatever the source file has. copy_file throws if the copy
// already exists, so each call needs a new name or a new directory.
std::string CopyForEveryone(const fs::path& file, const fs::path& copy) {
  fs::copy_file(file, copy);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy.string();
}

}  // namespace

std::string BoardUsersRuntimeDirectory() {
  // Declared before `path`, so it is built first and outlives it. If the setup below throws,
  // `path` stays uninitialised and the next call tries again.
  static const TempDir holder;
  static const std::string path = [] {
    const fs::path runtime = holder / "runtime";
    fs::create_directory(runtime);
    if (chown(runtime.c_str(), kBoardUser, kBoardUser) != 0) {
      throw std::runtime_error("could not give " + runtime.string() + " to the board's user");
    }
    fs::permissions(runtime, fs::perms::owner_all);
    return runtime.string();
  }();
  return path;
}

// Inside single quotes the shell treats only the quote itself as special, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text becomes '',
// which still counts as a word.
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

namespace {

// The loader splits LD_PRELOAD at blanks and colons: a library whose path has one (a checkout
// under "My Boards") is loaded from a copy in a directory of the test's own.
std::string LoadablePath(const std::string& library) {
  if (library.find_first_of(" :") == std::string::npos) return library;
  static const TempDir copies;
  static std::map<std::string, std::string> copied;
  // try_emplace reports whether the library is new, so each one is copied once and later calls get
  // the same path. The new entry is already counted in size(), which makes the first copy
  // clock-1.so.
  auto [entry, made] = copied.try_emplace(library, "");
  if (made) {
    entry->second = (copies / ("clock-" + std::to_string(copied.size()) + ".so")).string();
    fs::copy_file(library, entry->second);
  }
  return entry->second;
}

}  // namespace

std::vector<std::string> FixedClockVariables(const std::string& date_time,
                                             const std::string& clock_library) {
  std::string preload = "LD_PRELOAD=";
  preload += LoadablePath(clock_library);
  std::string start = "TEST_CLOCK=";
  start += date_time;
  return {preload, start};
}

// Each assignment is quoted whole, as the date and time have a blank between them. A shell does
// not take a quoted word as an assignment of its own, so the result has to follow `env`.
std::string FixedClockAssignments(const std::string& date_time, const std::string& clock_library) {
  std::string assignments;
  for (const auto& variable : FixedClockVariables(date_time, clock_library)) {
    if (!assignments.empty()) assignments += ' ';
    assignments += ShellQuote(variable);
  }
  return assignments;
}

std::string YuliraCommandLine(const RunOptions& options) {
  // The copies which that user needs live in RunYulira's run directory, and a line that is merely
  // returned has no such place.
  if (options.as_unprivileged_user) {
    throw std::logic_error("only RunYulira starts the program as the unprivileged user");
  }
  return CommandLineOf(options, YULIRA_BINARY, TEST_CLOCK_LIBRARY, "");
}

// Opening a FIFO just for writing waits for a reader, so descriptor 3 opens it both ways first and
// 4 can then open at once. Closing 3 takes away the only reader, and removing the name keeps
// another from coming. The command gets 4 as its standard output, with the spare descriptor
// closed.
std::string WithReaderGone(const std::string& command, const std::string& status_file) {
  const std::string fifo = ShellQuote(status_file + ".fifo");
  std::string line = "mkfifo " + fifo + " && ( exec 3<>" + fifo + " 4>" + fifo + " 3<&- && rm ";
  line += fifo;
  line += " && { ";
  line += command;
  line += "; } >&4 4>&-; echo $? > ";
  line += ShellQuote(status_file);
  line += " )";
  return line;
}

RunResult RunYulira(const RunOptions& options) {
  TempDir run_dir;  // world-readable: the captured output and, for another user, the program
  std::string program = YULIRA_BINARY;
  std::string clock_library = TEST_CLOCK_LIBRARY;
  std::string user_switch;
  if (options.as_unprivileged_user && !options.command.empty()) {
    throw std::logic_error("only this build's own program runs as the unprivileged user");
  }
  // A runner that is not root is already held to permission checks, so it starts the program in
  // place under its own user.
  if (options.as_unprivileged_user && geteuid() == 0) {
    // The loader would run the program with the real clock, not fail, if that user could not
    // read the clock's library: it is copied too.
    program = CopyForEveryone(YULIRA_BINARY, run_dir / "yulira");
    clock_library = CopyForEveryone(TEST_CLOCK_LIBRARY, run_dir / "test_clock.so");
    const std::string runtime = options.runtime_directory.empty() ? BoardUsersRuntimeDirectory()
                                                                  : options.runtime_directory;
    // --clear-groups drops root's supplementary groups, which could still grant access after the
    // switch. For "none" the variable is removed with -u, in case the test itself inherited one.
    user_switch =
        "setpriv --reuid=" + std::to_string(kBoardUser) + " --regid=" + std::to_string(kBoardUser) +
        " --clear-groups env " +
        (runtime == "none" ? "-u RUNTIME_DIRECTORY" : ShellQuote("RUNTIME_DIRECTORY=" + runtime));
  }
  std::string command = "( ";
  command += CommandLineOf(options, program, clock_library, user_switch);
  command += ' ';
  if (options.output_redirection.empty()) {
    command += '>';
    command += ShellQuote((run_dir / "stdout").string());
  } else {
    command += options.output_redirection;
  }
  // Redirections apply from left to right, so a ">&2" in `output_redirection` would go to the
  // test's own standard error and not to this file.
  command += " 2>";
  command += ShellQuote((run_dir / "stderr").string());
  command += " )";
  const int status = std::system(command.c_str());
  // Throws only when the shell could not be started or did not exit normally. A failing program is
  // an ordinary result, and so is a failed cd: both show in `exit_status`.
  if (status == -1 || !WIFEXITED(status)) throw std::runtime_error("could not run: " + command);
  RunResult result;
  result.exit_status = WEXITSTATUS(status);
  // With a redirection of the caller's own there is no stdout file to read, and `output` stays
  // empty.
  if (options.output_redirection.empty()) result.output = ReadFileBytes(run_dir / "stdout");
  result.error_output = ReadFileBytes(run_dir / "stderr");
  return result;
}

}  // namespace yulira::testing
