#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace yulira::calendar {

// The DayCount for one clock reading: whole days from today to the coming 25 December. Up to 25
// December it runs to this year's Christmas, from 26 December to next year's, so a board never
// shows a negative count. Raises error 5 outside the supported years.
double ComputeDayCount(const platform::ClockReading& reading);

// "17", "0", "-3": the digits with a minus sign when negative, no blanks.
std::string FormatCountText(double day_count);

// Remainder of the whole count divided by 2, with the sign of the count: 1 picks the tree.
std::int16_t ComputeDesignParity(double day_count);

}  // namespace yulira::calendar
