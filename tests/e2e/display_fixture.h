#pragma once

// A test directory with a configuration in it, the real program run there at a fixed date, and
// what it left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {

// The open file `descriptor` locked for writing by `command` (F_OFD_SETLK or F_SETLK), or -1,
// closed, when it is not open or the lock is refused.
inline int LockedForWriting(int descriptor, int command) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (descriptor >= 0 && fcntl(descriptor, command, &lock) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// Holds a file as a running run holds its new file: by a write lock of the open file
// description, which needs the file open for writing.
inline int HoldAsARunDoes(const std::filesystem::path& file) {
  return LockedForWriting(open(file.c_str(), O_RDWR | O_CLOEXEC), F_OFD_SETLK);
}

// Holds the turn on a display directory as a running run holds it: by its lock file there, made
// as the run makes it (mode 600) and locked for writing. Let go as a run lets it go, by
// ReleaseTurn.
inline int HoldTurnAsARunDoes(const std::filesystem::path& directory) {
  return LockedForWriting(
      open((directory / ".yulira.lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600),
      F_SETLK);
}
inline void ReleaseTurn(const std::filesystem::path& directory, int descriptor) {
  unlink((directory / ".yulira.lock").c_str());
  close(descriptor);
}

inline std::string Golden(const std::string& name) {
  return ReadFileBytes(std::filesystem::path(GOLDEN_DIR) / name);
}

class DisplayDirTest : public ::testing::Test {
 protected:
  // A configuration of four values (written as given) in the test's directory.
  void Configure(const std::string& bbs_name, const std::string& flag,
                 const std::string& colour_path, const std::string& plain_path,
                 const std::string& file_name = "xmas.cfg") {
    WriteFileBytes(dir / file_name,
                   bbs_name + "\r\n" + flag + "\r\n" + colour_path + "\r\n" + plain_path + "\r\n");
  }
  RunResult Run(const std::string& date_time = kTreeDay, const std::string& prefix = "",
                const std::string& config = "xmas.cfg", bool as_unprivileged_user = false) {
    RunOptions options;
    options.date_time = date_time;
    options.arguments = {config};
    options.working_directory = dir.Path().string();
    options.command_prefix = prefix;
    options.as_unprivileged_user = as_unprivileged_user;
    return RunYulira(options);
  }
  // As the unprivileged user kBoardUser when the tests run as root (who passes every permission
  // check).
  RunResult RunAsNobody(const std::string& date_time = kTreeDay,
                        const std::string& config = "xmas.cfg") {
    return Run(date_time, "", config, true);
  }
  void ExpectError(const RunResult& result, int number) {
    EXPECT_EQ(result.exit_status, number);
    EXPECT_TRUE(result.output.ends_with("Error : " + std::to_string(number) + " \r\n"))
        << result.output;
  }
  // The failed run's one line on its standard error (a file): what, where, why, the number.
  void ExpectReason(const RunResult& result, int number, const std::string& message) {
    ExpectError(result, number);
    EXPECT_EQ(result.error_output,
              "yulira: " + message + " (error " + std::to_string(number) + ")\n");
  }
  std::string File(const std::string& name) { return ReadFileBytes(dir / name); }
  // A shell command that starts two runs on xmas.cfg at once, one on the tree's day and one on
  // the greeting's, and waits for both.
  std::string TreeAndGreetingAtOnce() {
    RunOptions tree;
    tree.date_time = kTreeDay;
    tree.arguments = {"xmas.cfg"};
    tree.working_directory = dir.Path().string();
    RunOptions greeting = tree;
    greeting.date_time = kGreetingDay;
    return "( " + YuliraCommandLine(tree) + " >/dev/null & " + YuliraCommandLine(greeting) +
           " >/dev/null & wait )";
  }
  size_t Entries(const std::filesystem::path& where) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(where),
                                             std::filesystem::directory_iterator()));
  }
  size_t Entries() { return Entries(dir.Path()); }
  TempDir dir;
};

}  // namespace yulira::testing
