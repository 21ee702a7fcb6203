#pragma once

#include "config/config_reader.h"
#include "platform/paths.h"

namespace yulira::display {

// Writes the day's display screen: the design by the parity of the day count, the format by
// the configuration's colour code flag; one WC!3.x file, or an ANSI file and its plain twin.
// Every path is checked before anything is written, and the new files take the old ones' places
// only once all of them are written whole; a path that names the configuration file is refused.
void WriteDisplayFiles(const config::ConfigRecord& record, double day_count,
                       const platform::FileIdentity& config_file);

}  // namespace yulira::display
