#pragma once

#include <string>
#include <vector>

#include "config/config_reader.h"
#include "display/day_screen.h"

namespace yulira {

// What a check warns of, one line each with what to do, where a run would do what the sysop may
// not mean but is no error: a display path that depends on the directory the run starts in, a
// value that a comma split off, a board's name in UTF-8 (which the run converts to code page 437)
// or in bytes that are not UTF-8 (which callers see as code page 437), a control byte in the name
// that callers' terminals act on (a TAB, a BS, a BEL, a FF, ...), a name so long that a row of
// the day's screen reaches column 80.
std::vector<std::string> CheckWarnings(const config::ConfigRecord& record,
                                       const display::DayScreen& day_screen);

}  // namespace yulira
