#include "platform/clock.h"

#include <ctime>

#include "base/run_error.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform {

ClockReading ReadLocalClock() {
  // A clock that cannot be read, or whose time the C library cannot turn into a local date, has
  // no day to count from.
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
    Raise(error::kIllegalFunctionCall, Concern::Clock, {}, "the clock cannot be read");
  }
  std::tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr) {
    Raise(error::kIllegalFunctionCall, Concern::Clock, {}, "the clock's time has no local date");
  }
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace yulira::platform
