#pragma once

namespace yulira::display {

// Writes the day's display screen: the design by the parity of the day count, the format by
// the configuration's colour code flag; one WC!3.x file, or an ANSI file and its plain twin.
// Every file it creates is closed when it returns.
void WriteDisplayFiles();

}  // namespace yulira::display
