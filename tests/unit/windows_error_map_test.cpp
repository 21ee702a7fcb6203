// The Windows error codes mapped to the program's error numbers (Windows build only).
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/error_map.h"
#include "platform/paths.h"

namespace yulira::platform {
namespace {

TEST(WindowsErrorNumberFor, MapsWindowsErrorCodes) {
  using A = FileAction;
  const struct {
    DWORD code;
    A action;
    int number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, A::OpenConfiguration, 53},
      {ERROR_FILE_NOT_FOUND, A::AddEntry, 76},
      {ERROR_PATH_NOT_FOUND, A::OpenConfiguration, 76},
      {ERROR_INVALID_NAME, A::AddEntry, 64},
      {ERROR_FILENAME_EXCED_RANGE, A::AddEntry, 64},
      {ERROR_ACCESS_DENIED, A::AddEntry, 75},
      {ERROR_WRITE_PROTECT, A::WriteData, 75},
      {ERROR_TOO_MANY_OPEN_FILES, A::AddEntry, 67},
      {ERROR_SHARING_VIOLATION, A::AddEntry, 70},
      {ERROR_LOCK_VIOLATION, A::WriteData, 70},
      {ERROR_INVALID_DRIVE, A::OpenConfiguration, 68},
      {ERROR_NOT_READY, A::AddEntry, 68},
      {ERROR_DISK_FULL, A::WriteData, 61},
      {ERROR_HANDLE_DISK_FULL, A::WriteData, 61},
      {ERROR_DISK_FULL, A::AddEntry, 67},
      {ERROR_GEN_FAILURE, A::WriteData, 75},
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
