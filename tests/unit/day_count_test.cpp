/*
 * ComputeDayCount gives the whole days from a clock reading to the next 25 December, and
 * FormatCountText and ComputeDesignParity work on that count. A table fixes known days with all
 * three results, and a sweep compares the count for each supported day with a second calculation
 * built on std::chrono. Readings for which no count can be given must raise error 5.
 */
#include "calendar/day_count.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/run_error.h"
#include "calendar/day_number.h"
#include "civil_oracle.h"

namespace yulira::calendar {
namespace {

using namespace std::chrono;

// The time of day plays no part: 24 December at 23:59:59 still counts 1. The day after Christmas
// counts 365 when the coming February has 29 days and 364 otherwise.
TEST(ComputeDayCount, TableOfKnownDays) {
  const struct {
    platform::ClockReading today;
    double count;
    const char* text;
    int parity;
  } cases[] = {
      {{1991, 12, 8, 9, 0, 0}, 17, "17", 1},
      {{1991, 12, 24, 23, 59, 59}, 1, "1", 1},
      {{1991, 12, 25, 0, 0, 0}, 0, "0", 0},
      {{1991, 1, 1, 0, 0, 0}, 358, "358", 0},
      {{1992, 1, 1, 0, 0, 0}, 359, "359", 1},
      {{1992, 2, 29, 12, 0, 0}, 300, "300", 0},
      {{2078, 12, 25, 12, 0, 0}, 0, "0", 0},
      {{1753, 1, 1, 0, 0, 0}, 358, "358", 0},
      // From 26 December the count runs to next year's Christmas.
      {{1991, 12, 26, 0, 0, 0}, 365, "365", 1},  // 1992 is a leap year
      {{1991, 12, 31, 23, 59, 59}, 360, "360", 0},
      {{1992, 12, 26, 0, 0, 0}, 364, "364", 0},
      {{1992, 12, 31, 0, 0, 0}, 359, "359", 1},
  };
  for (const auto& c : cases) {
    const double count = ComputeDayCount(c.today);
    EXPECT_EQ(count, c.count) << DateText(c.today);
    EXPECT_EQ(FormatCountText(count), c.text);
    EXPECT_EQ(ComputeDesignParity(count), c.parity);
  }
}

// The sweep stops at 25 December 2078 because any later day would count towards Christmas 2079,
// which lies beyond the supported years. A count has to stay within 0 to 365, so three digits are
// enough.
TEST(ComputeDayCount, EveryDayAgreesWithTheCivilCalendarAndFitsTheField) {
  int mismatches = 0;
  for (sys_days day = sys_days{1753y / January / 1}; day <= sys_days{2078y / December / 25};
       day += days{1}) {
    const year_month_day date{day};
    const double expected = testing::DaysUntilNextChristmas(day);
    const platform::ClockReading reading{static_cast<int>(date.year()),
                                         static_cast<int>(static_cast<unsigned>(date.month())),
                                         static_cast<int>(static_cast<unsigned>(date.day())),
                                         0,
                                         0,
                                         0};
    const double count = ComputeDayCount(reading);
    if (count != expected || count < 0 || count > 365) {
      // Only the first five mismatches are printed, so that a systematic error does not flood the
      // output; the total is checked after the loop.
      if (++mismatches <= 5) ADD_FAILURE() << DateText(reading) << " gave " << count;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// 26 December 2078 is refused although its year is supported, since its next Christmas is not.
TEST(ComputeDayCount, OutsideTheSupportedRangeRaisesError5) {
  const platform::ClockReading out_of_range[] = {
      {2079, 1, 1, 0, 0, 0},      {1752, 12, 31, 23, 59, 59}, {2078, 12, 26, 0, 0, 0},
      {2078, 12, 31, 23, 59, 59}, {10000, 1, 1, 0, 0, 0},     {-1, 1, 1, 0, 0, 0},
  };
  for (const auto& reading : out_of_range) {
    try {
      ComputeDayCount(reading);
      ADD_FAILURE() << DateText(reading) << " gave no error";
    } catch (const RunError& raised) {
      EXPECT_EQ(raised.Number(), 5) << DateText(reading);
    }
  }
}

TEST(FormatCountText, DigitsWithMinusSignAndNoBlanks) {
  EXPECT_EQ(FormatCountText(17), "17");
  EXPECT_EQ(FormatCountText(0), "0");
  EXPECT_EQ(FormatCountText(-3), "-3");
  EXPECT_EQ(FormatCountText(359), "359");
}

// The remainder follows division that truncates towards zero: -5 is -2 times 2 with -1 left over.
// An odd negative count therefore gives -1, not 1.
TEST(ComputeDesignParity, RemainderTakesTheSignOfTheCount) {
  const struct {
    double count;
    int parity;
  } cases[] = {{17, 1}, {0, 0}, {2, 0}, {359, 1}, {-1, -1}, {-2, 0}, {-5, -1}, {-6, 0}};
  for (const auto& c : cases) EXPECT_EQ(ComputeDesignParity(c.count), c.parity) << c.count;
}

}  // namespace
}  // namespace yulira::calendar
