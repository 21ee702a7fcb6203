/*
 * Reads the local time in one call, so date and time agree.
 */
#include "platform/clock.h"

#include <windows.h>

namespace yulira::platform {

ClockReading ReadLocalClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace yulira::platform
