#pragma once

#include <chrono>

namespace yulira::testing {

// The independent answer for the day count: days from the day to the coming 25 December (next
// year's from 26 December on), by std::chrono's civil calendar.
inline int DaysUntilNextChristmas(std::chrono::sys_days day) {
  using namespace std::chrono;
  const year_month_day date{day};
  sys_days christmas = date.year() / December / 25;
  if (day > christmas) christmas = (date.year() + years{1}) / December / 25;
  return static_cast<int>((christmas - day).count());
}

}  // namespace yulira::testing
