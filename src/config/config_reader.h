#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace yulira::config {

// The four values of the configuration file, in file order.
struct ConfigValues {
  std::string BbsName;
  std::string ColourCodeFlag;  // "WC" (any case) for a WC!3.x file, anything else for ANSI
  std::string ColourFilePath;
  std::string PlainFilePath;
};

// Filled once by ReadConfiguration, read by the display file writer.
extern ConfigValues ConfigRecord;

// With an empty command tail: the usage screen, then the end of the run. Otherwise opens the
// file the tail names (looked up as typed first), reads its four values into ConfigRecord and
// closes it. Returns which file it read, so that no display file is ever written over it.
platform::FileIdentity ReadConfiguration(std::string_view typed_tail);

}  // namespace yulira::config
