#pragma once

#include <string_view>

#include "platform/clock.h"

namespace yulira::calendar {

// A day the sysop names as YYYY-MM-DD ("2026-12-24"), as the clock would read it at noon on
// that day. Raises 5, about the command line, with the reason: not written so, a month or day
// that does not exist, a year outside the supported range, or a day whose count runs to a 25
// December past it (26 to 31 December 2078).
platform::ClockReading ReadingOfGivenDate(std::string_view text);

}  // namespace yulira::calendar
