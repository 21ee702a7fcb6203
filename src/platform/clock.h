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

// Raises 5 when the clock cannot be read or its time has no local date.
ClockReading ReadLocalClock();

}  // namespace yulira::platform
