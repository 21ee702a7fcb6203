#include "calendar/day_count.h"

#include "calendar/day_number.h"

namespace yulira::calendar {

double ComputeDayCount(const platform::ClockReading& reading) {
  const double today = ParseDateText(DateText(reading));
  // The year comes from the same reading as the date, so midnight cannot split them.
  const int year = YearOf(ClockDayNumber(reading));
  double christmas = DayNumberOf(year, 12, 25);
  if (christmas < today) christmas = DayNumberOf(year + 1, 12, 25);
  return christmas - today;
}

std::string FormatCountText(double day_count) {
  return std::to_string(static_cast<long long>(day_count));
}

std::int16_t ComputeDesignParity(double day_count) {
  // The count is whole, so the conversion is exact (and needs no maths library).
  const auto whole = static_cast<std::int32_t>(day_count);
  return static_cast<std::int16_t>(whole % 2);
}

}  // namespace yulira::calendar
