#pragma once

#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/paths.h"

namespace yulira::replace {

// What a run knows of the place of one display file: what the host found by walking its path,
// read again from the file as it was opened under the run's turn. The display files' sequence
// and its rules only read it; the host fills it.
struct DisplayPlace {
  Concern concern = Concern::ColourFile;  // the value that names it
  std::string found_path;                 // the path as found, as its errors name it
  std::string directory_path;             // the directory that holds it ("." for the current one)
  std::string name;                       // the last component, in that directory
  std::optional<platform::FileIdentity>
      directory;            // which directory that is, where the host can tell
  bool exists = false;      // something is there now
  bool is_regular = false;  // ... a regular file, not a device, FIFO or directory
  bool is_directory = false;
  bool is_socket = false;  // a socket takes no file's bytes: its open fails
  // A device no display file may go to (a port, a disk, a terminal): the host's reason ("a
  // terminal, not a file: ..."); empty for a file and for a device a run writes (NUL, a FIFO).
  std::string refused_device;
  std::optional<platform::FileIdentity> file;  // what is there, where the host can tell
  // Another user's file in a sticky directory (/tmp): the run may write it, never rename over
  // it.
  bool replacing_refused = false;
  bool is_fifo = false;  // written into, the run waits for its reader
  // Why the run does not write the FIFO or device there (one another user could have put in a
  // directory others may add names to); empty when it may.
  std::string not_written;
};

}  // namespace yulira::replace
