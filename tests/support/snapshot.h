#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace yulira::testing {

// Everything a run could change under a directory, entry by entry: what each entry is, its mode,
// owner, size and modification time.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    std::ostringstream facts;
    facts << info.st_ino << ' ' << std::oct << info.st_mode << std::dec << ' ' << info.st_uid << ' '
          << info.st_size << ' ' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;
    entries[entry.path().string()] = facts.str();
  }
  return entries;
}

}  // namespace yulira::testing
