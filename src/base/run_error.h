#pragma once

#include <exception>

namespace yulira {

// The one error type of the run. It carries only the error number that the error trap shows;
// every module raises it, only RunSequence and CheckSequence catch it.
class RunError : public std::exception {
 public:
  explicit RunError(int number) : number_(number) {}
  int Number() const { return number_; }
  const char* what() const noexcept override { return "yulira run error"; }

 private:
  int number_;
};

// Raises the run's error with the number; the one way every module raises.
[[noreturn]] inline void Raise(int number) { throw RunError(number); }

// Error numbers in use. They are what the sysop sees in "Error : N", so they never change.
namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

}  // namespace yulira
