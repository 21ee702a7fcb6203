#pragma once

#include <string>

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
// file the tail names, reads its four values into ConfigRecord and closes it.
void ReadConfiguration();

}  // namespace yulira::config
