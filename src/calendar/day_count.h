#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace yulira::calendar {

// The year of the 25 December a day counts to: its own up to 25 December, the next from 26
// December, so a board never shows a negative count.
int ChristmasYearOf(int year, int month, int day);

// The DayCount for one clock reading: whole days from today to that 25 December. Raises error 5
// about the clock for a day outside the supported years, or one that counts to a 25 December
// past them (26 to 31 December 2078).
double ComputeDayCount(const platform::ClockReading& reading);

// "17", "0", "-3": the digits with a minus sign when negative, no blanks.
std::string FormatCountText(double day_count);

// Remainder of the whole count divided by 2, with the sign of the count: 1 picks the tree.
std::int16_t ComputeDesignParity(double day_count);

}  // namespace yulira::calendar
