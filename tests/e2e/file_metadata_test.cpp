// A replaced display file keeps what its old file had: mode, set-id bits, owner and group, access
// list and user attributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

using FileMetadata = DisplayDirTest;

TEST_F(FileMetadata, AnExistingFileKeepsItsModeOwnerAndGroup) {
  WriteFileBytes(dir / "xmas.bbs", "old");
  fs::permissions(dir / "xmas.bbs", static_cast<fs::perms>(0640));
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
  }
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  struct stat info;
  ASSERT_EQ(stat((dir / "xmas.bbs").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (as_root) {
    EXPECT_EQ(info.st_uid, kBoardUser);
    EXPECT_EQ(info.st_gid, kBoardUser);
  }
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  // A new file gets the mode any new file gets.
  Configure("Test Board BBS", "WC", "new.bbs", "");
  EXPECT_EQ(Run(kTreeDay, "umask 027 &&").exit_status, 0);
  ASSERT_EQ(stat((dir / "new.bbs").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileMetadata, SetIdBitsOfAnotherUsersFileAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  // A change of owner clears the set-user-id and set-group-id bits of an executable file, so
  // the mode must be carried over after the owner.
  for (const unsigned mode : {06755u, 04710u, 02750u, 01644u}) {
    WriteFileBytes(dir / "xmas.bbs", "old");
    ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
    ASSERT_EQ(chmod((dir / "xmas.bbs").c_str(), mode), 0);
    Configure("Test Board BBS", "WC", "xmas.bbs", "");
    EXPECT_EQ(Run().exit_status, 0);
    struct stat info;
    ASSERT_EQ(stat((dir / "xmas.bbs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(info.st_uid, kBoardUser);
    EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  }
}

// An access list that lets one more user read the file: the owner may read and write, the board's
// user (kBoardUser) read, the group read, others nothing.
std::string AccessListForTheBoardsUser() {
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int byte = 0; byte < bytes; ++byte) acl += static_cast<char>((value >> (8 * byte)) & 0xff);
  };
  put(2, 4);  // the format's version
  const struct {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  } entries[] = {{0x01, 6, 0xffffffff},
                 {0x02, 4, kBoardUser},
                 {0x04, 4, 0xffffffff},
                 {0x10, 4, 0xffffffff},
                 {0x20, 0, 0xffffffff}};
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return acl;
}

TEST_F(FileMetadata, AnAccessListAndUserAttributesAreKept) {
  WriteFileBytes(dir / "xmas.asc", "old plain");
  fs::permissions(dir / "xmas.asc", static_cast<fs::perms>(0640));
  const std::string acl = AccessListForTheBoardsUser();
  const std::string file = (dir / "xmas.asc").string();
  if (setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr(file.c_str(), "user.board", "main", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists or user attributes";
  }
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
  char value[16] = {};
  EXPECT_EQ(getxattr(file.c_str(), "user.board", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "main");
  std::string kept(acl.size(), '\0');
  EXPECT_EQ(getxattr(file.c_str(), "system.posix_acl_access", kept.data(), kept.size()),
            static_cast<ssize_t>(acl.size()));
  EXPECT_EQ(kept, acl);
  if (geteuid() == 0) {
    // What the list is for: the board's user still reads the screen.
    const std::string board_user = std::to_string(kBoardUser);
    EXPECT_EQ(std::system(("setpriv --reuid=" + board_user + " --regid=" + board_user +
                           " --clear-groups cat " + ShellQuote(file) + " >/dev/null 2>&1")
                              .c_str()),
              0);
  }
}

}  // namespace
}  // namespace yulira::testing
