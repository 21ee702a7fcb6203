#pragma once

namespace yulira::platform {

// One reading of the local wall clock, in whole seconds.
struct ClockReading {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

ClockReading ReadLocalClock();

}  // namespace yulira::platform
