// The errno values that a test machine cannot produce on demand, mapped to the program's error
// numbers. Every other reason is provoked for real through the program (tests/e2e).
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/error_map.h"

namespace yulira::platform {
namespace {

TEST(PosixErrorNumberFor, ReasonsNoTestCanProvoke) {
  using A = FileAction;
  const struct {
    int errno_value;
    A action;
    int number;
  } cases[] = {
      {ENFILE, A::AddEntry, 67},         // the whole system out of open files
      {EBUSY, A::WriteData, 70},           // a file held busy by the kernel
      {EPERM, A::WriteData, 75},           // a write refused after the open
      {ENOSPC, A::WriteData, 61},          // a network file system full at the flush
      {EDQUOT, A::WriteData, 61},          // a quota, where the file system keeps them
      {ENXIO, A::OpenConfiguration, 68},  // a device gone while it is read
      {EIO, A::OpenConfiguration, 53},    // a failing disk
      {EIO, A::WriteData, 75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(c.errno_value, c.action), c.number) << c.errno_value;
  }
}

}  // namespace
}  // namespace yulira::platform
