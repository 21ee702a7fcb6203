#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

// Dates as day numbers of the Gregorian calendar: day 0 is 30 December 1899, 1 January 1900 is
// day 2. A clock reading adds the time of day as a fraction. Every operation refuses a date
// outside 1 January 1753 to 31 December 2078 with error 5.
namespace yulira::calendar {

inline constexpr int kFirstYear = 1753;
inline constexpr int kLastYear = 2078;

// "1 January 1753 to 31 December 2078", as refusals name the supported range.
std::string SupportedRangeText();

bool IsLeapYear(int year);
int MonthLength(int year, int month);

double DayNumberOf(int year, int month, int day);
int YearOf(double day_number);

// The clock's date as "MM-DD-YYYY", and that text read back as a whole day number.
std::string DateText(const platform::ClockReading& reading);
double ParseDateText(std::string_view date_text);

// The reading's date and time of day in whole seconds.
double ClockDayNumber(const platform::ClockReading& reading);

}  // namespace yulira::calendar
