#pragma once

#include <span>
#include <string_view>

#include "base/run_error.h"
#include "platform/display_path_facts.h"
#include "platform/paths.h"

// The rules that refuse a place for a display file before anything is written there: the same
// on every host, applied by the run's writer and by a check of a configuration alike, in one
// order. The host finds the facts; these rules only read them.
namespace yulira::platform {

// What is known of the place of one display file.
struct Placement {
  Concern concern = Concern::ColourFile;  // the value that names it
  std::string_view found_path;            // as its errors name it
  bool exists = false;                    // something is there now
  bool is_directory = false;
  bool is_socket = false;  // a socket takes no file's bytes: its open fails
  FileIdentity file;       // what is there, when it exists
  FileIdentity directory;  // the directory that holds the name
  std::string_view name;   // the last component, in that directory
};

// The place that facts found without opening anything describe; it points into `facts`.
Placement PlacementOf(const DisplayPathFacts& facts, Concern concern);

// Whether both places end up as one file: the same existing file (whatever names reach it), or
// names in the same directory that differ at most in case.
bool SameTarget(const Placement& first, const Placement& second);

// The rules in their one order: each file as soon as it is found (RefusePlacement), then, once
// every file is found, the files together (RefuseSharedTarget).

// 75 when the place is a directory; 68 when it is a socket; 55 when it is the configuration file
// (`configuration`), which is never written, whatever name reaches it.
void RefusePlacement(const Placement& place, const FileIdentity& configuration);

// 55, about the later file, when two of the places are one file.
void RefuseSharedTarget(std::span<const Placement> places);

}  // namespace yulira::platform
