// The Windows error codes that no run under wine gives on demand, mapped to the program's error
// numbers (Windows build only). A missing file or directory, a directory, a sharing lock and a
// full disk are provoked through the program by tests/windows/compare_with_linux.sh.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/error_map.h"
#include "platform/paths.h"

namespace yulira::platform {
namespace {

TEST(WindowsErrorNumberFor, CodesNoRunCanProvoke) {
  using A = FileAction;
  const struct {
    DWORD code;
    A action;
    int number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, A::FindPath, 76},         {ERROR_INVALID_NAME, A::FindPath, 64},
      {ERROR_FILENAME_EXCED_RANGE, A::FindPath, 64},   {ERROR_WRITE_PROTECT, A::WriteData, 75},
      {ERROR_TOO_MANY_OPEN_FILES, A::FindPath, 67},    {ERROR_LOCK_VIOLATION, A::WriteData, 70},
      {ERROR_INVALID_DRIVE, A::OpenConfiguration, 68}, {ERROR_NOT_READY, A::FindPath, 68},
      {ERROR_HANDLE_DISK_FULL, A::WriteData, 61},      {ERROR_DISK_FULL, A::AddEntry, 67},
      {ERROR_GEN_FAILURE, A::WriteData, 75},           {ERROR_BAD_NETPATH, A::FindPath, 76},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(static_cast<int>(c.code), c.action), c.number) << c.code;
  }
}

TEST(WindowsDrives, TheSystemDriveExistsAndNonLettersDoNot) {
  EXPECT_TRUE(DriveExists('C'));
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_FALSE(DriveExists('1'));
}

}  // namespace
}  // namespace yulira::platform
