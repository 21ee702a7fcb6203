#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace yulira::config {

// The four values of the configuration file, in file order.
struct ConfigRecord {
  std::string BbsName;
  std::string ColourCodeFlag;  // "WC" (any case) for a WC!3.x file, anything else for ANSI
  std::string ColourFilePath;
  std::string PlainFilePath;
};

// What the configuration step makes: the ConfigRecord, and which file it was read from, so that
// no display file is ever written over it.
struct ConfigurationFile {
  ConfigRecord record;
  platform::FileIdentity identity;
};

// Opens the file the command tail names (looked up as typed first), reads its four values and
// closes it. A check passes `values_read` to learn each value as it is read, also those before
// a failure (a file that ends after its third value).
ConfigurationFile ReadConfiguration(std::string_view command_tail,
                                    std::vector<std::string>* values_read = nullptr);

}  // namespace yulira::config
