/*
 * Turns a clock reading into the whole days left to 25 December, then derives the printed digits
 * and the odd or even remainder from that one number.
 */
#include "calendar/day_count.h"

#include "base/run_error.h"
#include "calendar/day_number.h"

namespace yulira::calendar {

int ChristmasYearOf(int year, int month, int day) {
  return month == 12 && day > 25 ? year + 1 : year;
}

double ComputeDayCount(const platform::ClockReading& reading) {
  const double today = ParseDateText(DateText(reading));
  const int year = ChristmasYearOf(reading.year, reading.month, reading.day);
  // Checked here so that the refusal names the reading's own date; DayNumberOf would name
  // 12-25-2079 instead.
  if (year > kLastYear) {
    Raise(error::kIllegalFunctionCall, Concern::Clock, {},
          "the date " + DateText(reading) + " counts to 25 December " + std::to_string(year) +
              ", outside " + SupportedRangeText());
  }
  return DayNumberOf(year, 12, 25) - today;
}

std::string FormatCountText(double day_count) {
  return std::to_string(static_cast<long long>(day_count));
}

std::int16_t ComputeDesignParity(double day_count) {
  // The count is whole, so the conversion is exact (and needs no maths library).
  const auto whole = static_cast<std::int32_t>(day_count);
  // A C++ remainder takes the sign of the dividend, so -3 gives -1, not 1.
  return static_cast<std::int16_t>(whole % 2);
}

}  // namespace yulira::calendar
