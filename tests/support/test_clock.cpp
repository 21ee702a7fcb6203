// Preloaded into the program by the tests to set its wall clock, with TEST_CLOCK:
//   "2026-12-08 12:00:00"  the clock stands at that time (UTC), however long the process takes
//                          to start (wine may take seconds: the last second of a year stays);
//   "fails"                clock_gettime fails as a 32-bit time_t's C library does after
//                          January 2038 (EOVERFLOW);
//   "far"                  the clock reads the last second a time_t holds, whose year
//                          localtime_r cannot hold in an int.
// With TEST_CLOCK_PACE=N (a whole number from 2 to 1000) the monotonic clock runs N times as fast
// from the process's start, and nanosleep and clock_nanosleep sleep an N-th of what they are
// asked: a program's waits timed by that clock (a held turn's, a lease's) pass N times sooner,
// while the process's system calls stay as they were. Without it, as without TEST_CLOCK, the
// monotonic clock stays real; file times always do.
// Unlike libfaketime it opens no file, keeps no descriptor, draws no random number and shares no
// memory, so a killed run leaves nothing behind and a traced run sees only the program's own
// system calls. Without TEST_CLOCK, or with a text it cannot read, the wall clock is the real one.
// The program's random draws it makes system calls again: glibc 2.41 draws them in the vDSO,
// where strace neither sees nor changes them (the tests of the successor's names change them).
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

enum class Mode { kReal, kFixed, kFails, kFar };

Mode clock_mode = Mode::kReal;
std::time_t fixed_seconds = 0;
long pace = 1;                  // how many times as fast the monotonic clock runs
long long monotonic_start = 0;  // in nanoseconds, as the process started

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }
timespec TimeOf(long long nanoseconds) {
  return {static_cast<std::time_t>(nanoseconds / 1000000000LL),
          static_cast<long>(nanoseconds % 1000000000LL)};
}

int RealClock(clockid_t clock, timespec* now) {
  return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
}

// Days from 1 January 1970 to the given date of the proleptic Gregorian calendar.
long DaysFromCivil(long year, long month, long day) {
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

bool IsMonotonic(clockid_t clock) {
  return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE ||
         clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_BOOTTIME;
}

void ReadPace() {
  const char* text = std::getenv("TEST_CLOCK_PACE");
  char* end = nullptr;
  const long value = text != nullptr ? std::strtol(text, &end, 10) : 1;
  if (text == nullptr || *end != '\0' || value < 2 || value > 1000) return;
  timespec now{};
  if (syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now) != 0) return;
  monotonic_start = Nanoseconds(now);
  pace = value;
}

// Read once, as the process starts.
__attribute__((constructor)) void ReadTestClock() {
  ReadPace();
  const char* text = std::getenv("TEST_CLOCK");
  if (text == nullptr) return;
  if (std::strcmp(text, "fails") == 0) {
    clock_mode = Mode::kFails;
    return;
  }
  if (std::strcmp(text, "far") == 0) {
    clock_mode = Mode::kFar;
    return;
  }
  long year, month, day, hour, minute, second;
  char end;
  if (std::sscanf(text, "%ld-%ld-%ld %ld:%ld:%ld%c", &year, &month, &day, &hour, &minute, &second,
                  &end) != 6) {
    return;
  }
  fixed_seconds = static_cast<std::time_t>(DaysFromCivil(year, month, day) * 86400 + hour * 3600 +
                                           minute * 60 + second);
  clock_mode = Mode::kFixed;
}

bool IsWallClock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  if (IsMonotonic(clock) && pace > 1) {
    // Every monotonic clock runs from the same start, paced alike.
    if (RealClock(CLOCK_MONOTONIC, now) != 0) return -1;
    *now = TimeOf(monotonic_start + (Nanoseconds(*now) - monotonic_start) * pace);
    return 0;
  }
  if (!IsWallClock(clock) || clock_mode == Mode::kReal) return RealClock(clock, now);
  if (clock_mode == Mode::kFails) {
    errno = EOVERFLOW;
    return -1;
  }
  if (clock_mode == Mode::kFar) {
    now->tv_sec = std::numeric_limits<std::time_t>::max();
    now->tv_nsec = 0;
    return 0;
  }
  now->tv_sec = fixed_seconds;
  now->tv_nsec = 0;
  return 0;
}

extern "C" int gettimeofday(timeval* now, void*) {
  timespec wall{};
  if (clock_gettime(CLOCK_REALTIME, &wall) != 0) return -1;
  now->tv_sec = wall.tv_sec;  // glibc declares it never null
  now->tv_usec = static_cast<suseconds_t>(wall.tv_nsec / 1000);
  return 0;
}

extern "C" std::time_t time(std::time_t* out) {
  timespec wall{};
  if (clock_gettime(CLOCK_REALTIME, &wall) != 0) return static_cast<std::time_t>(-1);
  if (out != nullptr) *out = wall.tv_sec;
  return wall.tv_sec;
}

extern "C" int nanosleep(const timespec* wanted, timespec* left) {
  timespec paced = *wanted;
  if (pace > 1) paced = TimeOf(Nanoseconds(*wanted) / pace);
  const long result = syscall(SYS_nanosleep, &paced, left);
  if (result != 0 && left != nullptr && pace > 1) *left = TimeOf(Nanoseconds(*left) * pace);
  return static_cast<int>(result);
}

// Returns the error, as clock_nanosleep does. A time to wake at is one of the paced clock's,
// turned into the real clock's.
extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* wanted, timespec* left) {
  timespec paced = *wanted;
  if (pace > 1 && (flags & TIMER_ABSTIME) == 0) paced = TimeOf(Nanoseconds(*wanted) / pace);
  if (pace > 1 && (flags & TIMER_ABSTIME) != 0 && IsMonotonic(clock)) {
    clock = CLOCK_MONOTONIC;
    paced = TimeOf(monotonic_start + (Nanoseconds(*wanted) - monotonic_start) / pace);
  }
  if (syscall(SYS_clock_nanosleep, clock, flags, &paced, left) == 0) return 0;
  const int error = errno;
  if (left != nullptr && pace > 1 && (flags & TIMER_ABSTIME) == 0) {
    *left = TimeOf(Nanoseconds(*left) * pace);
  }
  return error;
}

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  return syscall(SYS_getrandom, buffer, length, flags);
}
