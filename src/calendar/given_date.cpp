/*
 * Checks a typed date and turns it into a clock reading, so that code taking a reading can use it
 * in place of the clock's. The checks run from shape to year, month, day and finally count. Each
 * failure raises through RefuseDate with its own reason, so a later check can rely on the earlier
 * ones.
 */
#include "calendar/given_date.h"

#include <string>

#include "base/run_error.h"
#include "calendar/day_count.h"
#include "calendar/day_number.h"

namespace yulira::calendar {
namespace {

[[noreturn]] void RefuseDate(std::string_view text, const std::string& why) {
  Raise(error::kIllegalFunctionCall, Concern::CommandLine, {},
        "the date \"" + std::string(text) + "\" " + why);
}

// The number that `length` decimal digits at `at` spell, or -1 when they are not all digits.
int DigitsAt(std::string_view text, size_t at, size_t length) {
  int value = 0;
  for (const char digit : text.substr(at, length)) {
    if (digit < '0' || digit > '9') return -1;
    value = value * 10 + (digit - '0');
  }
  return value;
}

}  // namespace

platform::ClockReading ReadingOfGivenDate(std::string_view text) {
  // Positions 4 and 7 are read only once the length is known to be 10, and DigitsAt is called only
  // on shaped text, since substr throws when its start lies past the end.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
  const int year = shaped ? DigitsAt(text, 0, 4) : -1;
  const int month = shaped ? DigitsAt(text, 5, 2) : -1;
  const int day = shaped ? DigitsAt(text, 8, 2) : -1;
  if (year < 0 || month < 0 || day < 0) {
    RefuseDate(text, "is not written as YYYY-MM-DD, such as 2026-12-24");
  }
  if (year < kFirstYear || year > kLastYear) {
    RefuseDate(text, "is outside " + SupportedRangeText());
  }
  if (month < 1 || month > 12) RefuseDate(text, "has no month " + std::to_string(month));
  // MonthLength needs a month from 1 to 12, which the check above ensures.
  if (day < 1 || day > MonthLength(year, month)) {
    RefuseDate(text, "has no day " + std::to_string(day) + ": that month has " +
                         std::to_string(MonthLength(year, month)) + " days");
  }
  // A day in range whose count is not: a run on it fails for the day alone.
  if (const int christmas = ChristmasYearOf(year, month, day); christmas > kLastYear) {
    RefuseDate(text, "counts to 25 December " + std::to_string(christmas) + ", outside " +
                         SupportedRangeText() +
                         ": a run on that day fails so, whatever its configuration");
  }
  return {year, month, day, 12, 0, 0};
}

}  // namespace yulira::calendar
