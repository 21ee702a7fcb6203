#pragma once

#include <string>
#include <string_view>

#include "base/run_error.h"
#include "platform/paths.h"

// What the file system says now about the place a display path names, found without opening
// anything for writing and without changing anything: what a check of a configuration shows,
// and what decides how a run would write the file there.
namespace yulira::platform {

struct DisplayPathFacts {
  std::string resolved_path;     // the file a run writes: case resolved, links followed
  std::string found_path;        // the same as the run's errors name it (relative if typed so)
  std::string name;              // its last component, in the directory that holds it
  FileIdentity directory;        // that directory
  bool exists = false;           // something is there now
  bool is_regular_file = false;  // ... and it is a regular file (not a device, FIFO, directory)
  bool is_directory = false;
  bool is_socket = false;
  FileIdentity file;  // what is there, when it exists
  // The error number a run would meet writing the existing file (0: it may be written), and
  // creating a new file in the directory (0: the directory takes new files).
  int file_write_refusal = 0;
  int new_file_refusal = 0;
  std::string file_write_reason;  // each refusal in words
  std::string new_file_reason;
  // A sticky directory (such as /tmp) where another user owns the file and the directory: the
  // run may write the file there but not rename a new one over it.
  bool sticky_directory_keeps_file = false;
  // What would keep a run from its turn on the directory now, tried without waiting: another
  // run that holds it (named by its process), or why a run could take no lock there; empty when
  // nothing would, and on a host that does not tell.
  std::string turn_obstacle;
};

// Finds the place the path names, as a run would, and what is there. Raises as the run's own
// walk does: 76 for a missing directory on the way, a component that is not a directory or a
// loop of links, 64 for a path too long, 75 where a directory may not be searched or for a path
// that another user could redirect; the error is about `concern`.
DisplayPathFacts InspectDisplayPath(std::string_view path, Concern concern);

}  // namespace yulira::platform
