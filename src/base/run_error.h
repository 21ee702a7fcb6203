#pragma once

#include <exception>
#include <string>
#include <utility>

namespace yulira {

// What an error is about, as the sysop knows it: the command line (the configuration file it
// names, or the display file --show names), one of the configuration's four values by its role,
// or the clock.
enum class Concern { Clock, CommandLine, BoardName, Format, ColourFile, PlainFile };

// The one error type of the run: the number the error trap shows, what it concerns, the path as
// far as the run had found it (the rest as typed), and the reason in words: the system's own
// wording for a system error, or the rule that refused, naming the component that failed when
// it is not the whole path. Every module raises it; it ends only in the sequences' frame
// (RunSequence's, for the run, --check, --show and --preview). On its way two places catch it and
// raise it again: --check, to show the values read before it, and the display files' replacement,
// to undo what it had put in place.
class RunError : public std::exception {
 public:
  RunError(int number, yulira::Concern concern, std::string path, std::string reason)
      : number_(number), concern_(concern), path_(std::move(path)), reason_(std::move(reason)) {}
  int Number() const { return number_; }
  yulira::Concern Concern() const { return concern_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }
  const char* what() const noexcept override { return reason_.c_str(); }

 private:
  int number_;
  yulira::Concern concern_;
  std::string path_;
  std::string reason_;
};

// Raises the run's error; the one way every module raises.
[[noreturn]] inline void Raise(int number, Concern concern, std::string path, std::string reason) {
  throw RunError(number, concern, std::move(path), std::move(reason));
}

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
// Named "Permission denied" in the old number tables; raised for a busy file, a sharing violation
// or a turn another run holds.
inline constexpr int kFileInUse = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

}  // namespace yulira
