#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace yulira::testing {

// Whether a process other than this one has the file at `path` open now (the file found there
// when asked, by its device and inode), as a run has a lock file it waits on.
inline bool OpenByAnotherProcess(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  struct stat wanted;
  if (stat(path.c_str(), &wanted) != 0) return false;
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;  // a process may end while it is looked at
    for (const auto& descriptor : fs::directory_iterator(process.path() / "fd", gone)) {
      struct stat open;
      if (stat(descriptor.path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev &&
          open.st_ino == wanted.st_ino) {
        return true;
      }
    }
  }
  return false;
}

// Waits until another process has the file open, for up to `limit`; whether it did.
inline bool WaitUntilOpenByAnotherProcess(const std::filesystem::path& path,
                                          std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!OpenByAnotherProcess(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether a run of this build's program is asleep now, as it is between its tries of a held turn
// or a leased file (its current system call nanosleep or clock_nanosleep, by /proc).
inline bool ARunSleeps() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::canonical(YULIRA_BINARY, error);
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    std::error_code gone;
    const fs::path exe = fs::read_symlink(process.path() / "exe", gone);
    if (gone || exe.filename() != program.filename()) continue;
    std::ifstream call(process.path() / "syscall");
    long number = -1;
    if (call >> number && (number == SYS_nanosleep || number == SYS_clock_nanosleep)) return true;
  }
  return false;
}

// Waits until a run sleeps (see ARunSleeps), for up to `limit`; whether one did.
inline bool WaitUntilARunSleeps(std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ARunSleeps()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace yulira::testing
