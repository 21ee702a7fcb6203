/*
 * Converts calendar dates to day numbers and back. SerialOf counts days from year 1 without
 * checking anything, and subtracting the serial of day 0 gives the public number. DayNumberOf
 * validates before it calls SerialOf, and both the text route through ParseDateText and the clock
 * route through ClockDayNumber end there, so one range check covers them. YearOf goes the other
 * way and checks its result last.
 */
#include "calendar/day_number.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/run_error.h"

namespace yulira::calendar {
namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days from 1 January of year 1 (proleptic Gregorian) to the given date; no range check.
long SerialOf(int year, int month, int day) {
  const long years_before = year - 1;
  // Each finished year gives 365 days, plus the leap days. For 1 January 1900, 1899 finished years
  // give 693135 + 474 - 18 + 4 = 693595.
  long serial = 365 * years_before + years_before / 4 - years_before / 100 + years_before / 400;
  for (int earlier = 1; earlier < month; ++earlier) serial += MonthLength(year, earlier);
  return serial + day - 1;
}

const long kSerialOfDayZero = SerialOf(1899, 12, 30);

bool IsValidDate(int year, int month, int day) {
  // The month test must come before MonthLength, which indexes a twelve-entry table with month -
  // 1.
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= MonthLength(year, month);
}

bool IsDigits(std::string_view text) {
  for (const char character : text) {
    if (character < '0' || character > '9') return false;
  }
  return true;
}

// The supported range, as the refusal says it.
[[noreturn]] void RaiseOutOfRange(const std::string& date) {
  Raise(error::kIllegalFunctionCall, Concern::Clock, {},
        "the date " + date + " is outside " + SupportedRangeText());
}

// As DateText spells a date: MM-DD-YYYY.
std::string DateOf(int year, int month, int day) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

int NumberOf(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

}  // namespace

std::string SupportedRangeText() {
  // Built by appending: g++ 12 for armhf warns falsely (-Wrestrict) of "literal" + a string.
  std::string text = "1 January ";
  text.append(std::to_string(kFirstYear)).append(" to 31 December ");
  return text.append(std::to_string(kLastYear));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthLength(int year, int month) {
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthLengths[month - 1];
}

double DayNumberOf(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) RaiseOutOfRange(DateOf(year, month, day));
  return static_cast<double>(SerialOf(year, month, day) - kSerialOfDayZero);
}

int YearOf(double day_number) {
  // The whole part is the date; before day 0 the time of day counts away from zero.
  const long serial = static_cast<long>(std::trunc(day_number)) + kSerialOfDayZero;
  // Dividing by the mean year length can miss by a year near 1 January, so the loops correct it.
  // Serial 693595 gives just under 1899, hence year 1899, and the second loop moves it to 1900.
  int year = static_cast<int>(static_cast<double>(serial) / 365.2425) + 1;
  while (SerialOf(year, 1, 1) > serial) --year;
  while (SerialOf(year + 1, 1, 1) <= serial) ++year;
  if (year < kFirstYear || year > kLastYear) RaiseOutOfRange("in the year " + std::to_string(year));
  return year;
}

std::string DateText(const platform::ClockReading& reading) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", reading.month, reading.day, reading.year);
  return text;
}

double ParseDateText(std::string_view date_text) {
  // The length is tested first, so the fixed positions exist; the digit tests also keep NumberOf
  // to four digits at most, which cannot overflow.
  const bool well_formed = date_text.size() == 10 && date_text[2] == '-' && date_text[5] == '-' &&
                           IsDigits(date_text.substr(0, 2)) && IsDigits(date_text.substr(3, 2)) &&
                           IsDigits(date_text.substr(6, 4));
  if (!well_formed) RaiseOutOfRange(std::string(date_text));
  return DayNumberOf(NumberOf(date_text.substr(6, 4)), NumberOf(date_text.substr(0, 2)),
                     NumberOf(date_text.substr(3, 2)));
}

double ClockDayNumber(const platform::ClockReading& reading) {
  const double date = DayNumberOf(reading.year, reading.month, reading.day);
  const double time_of_day =
      (reading.hour + (reading.minute + reading.second / 60.0) / 60.0) / 24.0;
  // Before day 0 the fraction is subtracted so that truncation still finds the date: noon on day
  // -1 is -1.5, which YearOf cuts to -1.
  return date < 0 ? date - time_of_day : date + time_of_day;
}

}  // namespace yulira::calendar
