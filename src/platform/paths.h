#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_error.h"

// Paths as a configuration written for a case-insensitive host spells them.
namespace yulira::platform {

// Whether the host has the drive of a path such as "C:\WC\XMAS.CFG". A POSIX host has none.
bool DriveExists(char letter);
bool HostHasDrives();

// A path with its existing components found without regard to letter case.
struct ResolvedPath {
  std::string path;     // what the run opens
  bool exists = false;  // the last component names something that exists
};

// Splits the path at "/" and "\" and finds each component in the spelling given; only a name
// that does not exist in that spelling is looked for without regard to case (the first match in
// byte order), the last component also with its trailing blanks dropped. A directory that cannot
// be listed keeps the name as given. Links are followed to what they name. Raises 76 when a
// directory on the way is missing or is not a directory, 64 when the path is too long; the error
// is about `concern`.
ResolvedPath ResolvePath(std::string_view path, Concern concern);

// Which file an open file or a path is, whatever name reaches it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The process's current directory, against which relative paths are taken.
std::string CurrentDirectory();

// A path as found, whole, wherever the run is started from: a relative one taken from the
// current directory (as found where the current directory has no path: it was removed).
std::string WholePath(std::string_view found_path);

// What --check advises for a relative display path, in the host's words: where a whole path
// starts here, and where a scheduled run starts.
std::string_view WholePathAdvice();

}  // namespace yulira::platform
