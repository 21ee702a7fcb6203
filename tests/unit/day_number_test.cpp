/*
 * Dates are turned into day numbers counted from 30 December 1899, and back into years and text.
 * The sweep checks DayNumberOf, YearOf, DateText, ParseDateText and ClockDayNumber against
 * std::chrono for each day from 1753 to 2078, and the other tests fix single values, leap years
 * and refusals. ErrorOf runs a call and yields the number of the error it raised, or 0 when there
 * was none.
 */
#include "calendar/day_number.h"

#include <gtest/gtest.h>

#include <chrono>

#include "error_of.h"

namespace yulira::calendar {
namespace {

using namespace std::chrono;
using testing::ErrorOf;

TEST(DayNumber, EveryDayOfTheSupportedRangeMatchesTheCivilCalendar) {
  const sys_days day_zero = 1899y / December / 30;
  int mismatches = 0;
  for (sys_days day = sys_days{1753y / January / 1}; day <= sys_days{2078y / December / 31};
       day += days{1}) {
    const year_month_day date{day};
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month()));
    const int d = static_cast<int>(static_cast<unsigned>(date.day()));
    const double expected = static_cast<double>((day - day_zero).count());
    const platform::ClockReading noon{y, m, d, 12, 0, 0};
    // Four properties are tested for each day: the number itself, its year, the number read back
    // from the date's text, and the year when half a day is added as a fraction.
    if (DayNumberOf(y, m, d) != expected || YearOf(expected) != y ||
        ParseDateText(DateText(noon)) != expected || YearOf(ClockDayNumber(noon)) != y) {
      if (++mismatches <= 5) ADD_FAILURE() << "mismatch on " << y << "-" << m << "-" << d;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DayNumber, FixedPoints) {
  EXPECT_EQ(DayNumberOf(1899, 12, 30), 0);
  EXPECT_EQ(DayNumberOf(1899, 12, 31), 1);
  EXPECT_EQ(DayNumberOf(1900, 1, 1), 2);
  // 1 January is day 2, and 31 days of January plus 28 of February lead to 61. A leap year would
  // give 62.
  EXPECT_EQ(DayNumberOf(1900, 3, 1), 61);  // 1900 is a common year
  EXPECT_EQ(DayNumberOf(1991, 12, 24), 33596);
}

// Years divisible by 100 are leap years only when 400 divides them too, which separates 1800 and
// 1900 from 2000.
TEST(DayNumber, GregorianLeapYears) {
  const struct {
    int year;
    bool leap;
  } cases[] = {{1753, false}, {1800, false}, {1900, false}, {1996, true},
               {2000, true},  {2024, true},  {2078, false}, {2076, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(MonthLength(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
}

TEST(DayNumber, DatesOutsideTheRangeOrInvalidRaiseError5) {
  EXPECT_EQ(ErrorOf([] { DayNumberOf(1752, 12, 31); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(2079, 1, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(2000, 13, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(2000, 0, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(2000, 4, 31); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(1999, 2, 29); }), 5);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(1753, 1, 1); }), 0);
  EXPECT_EQ(ErrorOf([] { DayNumberOf(2078, 12, 31); }), 0);
  // YearOf keeps the same limits as DayNumberOf, so one day past either end is refused.
  EXPECT_EQ(ErrorOf([] { YearOf(DayNumberOf(2078, 12, 31) + 1); }), 5);
  EXPECT_EQ(ErrorOf([] { YearOf(DayNumberOf(1753, 1, 1) - 1); }), 5);
}

TEST(DateText, FormatAndParse) {
  EXPECT_EQ(DateText({1991, 12, 24, 0, 0, 0}), "12-24-1991");
  EXPECT_EQ(DateText({1753, 1, 1, 23, 59, 59}), "01-01-1753");
  // The text must be exactly two digits, two digits and four digits joined by hyphens, and must
  // name a real day in range. Short years, slashes, blanks for zeros and extra digits are all
  // refused.
  const char* const invalid[] = {"",           "12-24-91",   "12/24/1991", "13-01-2000",
                                 "02-29-1999", "00-10-2000", "12-32-2000", "12-24-2079",
                                 "1a-24-1991", " 2-24-1991", "12-24-19911"};
  for (const char* text : invalid) {
    EXPECT_EQ(ErrorOf([&] { ParseDateText(text); }), 5) << text;
  }
  EXPECT_EQ(ParseDateText("02-29-2000"), DayNumberOf(2000, 2, 29));
}

TEST(ClockDayNumber, AddsTheTimeOfDayAsAFraction) {
  EXPECT_DOUBLE_EQ(ClockDayNumber({1900, 1, 1, 18, 0, 0}), 2.75);
  EXPECT_DOUBLE_EQ(ClockDayNumber({1900, 1, 1, 0, 0, 36}), 2 + 36.0 / 86400);
  // Before day 0 the date stays the whole part.
  EXPECT_EQ(YearOf(ClockDayNumber({1899, 12, 29, 23, 59, 59})), 1899);
  EXPECT_EQ(YearOf(ClockDayNumber({1899, 1, 1, 0, 0, 1})), 1899);
  // This day is number -364. Simply adding 23:59:59 would give about -363.00001, whose whole part
  // -363 is 1 January 1899, a day and a year too late.
  EXPECT_EQ(YearOf(ClockDayNumber({1898, 12, 31, 23, 59, 59})), 1898);
  EXPECT_EQ(ErrorOf([] { ClockDayNumber({2079, 1, 1, 0, 0, 0}); }), 5);
}

}  // namespace
}  // namespace yulira::calendar
