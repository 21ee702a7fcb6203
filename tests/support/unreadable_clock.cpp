// Preloaded into the program by an end-to-end test to stand for a wall clock that the C library
// cannot give: with UNREADABLE_CLOCK=fails, clock_gettime fails as a 32-bit time_t's C library
// does after January 2038 (EOVERFLOW); with UNREADABLE_CLOCK=far, it reads the last second a
// time_t holds, whose year localtime_r cannot hold in an int. Other clocks are read as usual.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  const char* mode = std::getenv("UNREADABLE_CLOCK");
  if (clock == CLOCK_REALTIME && mode != nullptr && std::strcmp(mode, "fails") == 0) {
    errno = EOVERFLOW;
    return -1;
  }
  if (clock == CLOCK_REALTIME && mode != nullptr && std::strcmp(mode, "far") == 0) {
    now->tv_sec = std::numeric_limits<std::time_t>::max();
    now->tv_nsec = 0;
    return 0;
  }
  return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
}
