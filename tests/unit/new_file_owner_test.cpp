/*
 * Checks who owns, and who creates, the files a run makes in a directory. The rules take the
 * directory's status, the old file's where there is one, and the user the run acts as, all passed
 * as arguments, so root's cases need no process of root's. Three tables cover the owner given to a
 * new file, the owner a replacement ends up with, and the ordered list of users to create it as.
 */
#include "replace/posix/new_file_owner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "file_status.h"
#include "test_users.h"

namespace yulira::replace::posix {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kBoard = 65534;  // the board's user
constexpr gid_t kBoardGroup = 65533;
// Set by a call at run time, hence const and not constexpr. The tables use the same number as this
// user's group.
const uid_t kOther = yulira::testing::UnheldId(12345);  // anyone else

using testing::FileStatus;

TEST(NewFileOwner, RootGivesANewFileToTheDirectorysOwner) {
  const struct {
    const char* name;
    struct stat directory;
    uid_t self;
    // No value means that the owner is left alone: either the run is not root's, or root already
    // owns the directory.
    std::optional<uid_t> user;
    // Compared only where a user is expected; the 0 in the other rows is never looked at.
    gid_t group;
  } cases[] = {
      {"root, the board's directory", FileStatus(kBoard, kBoardGroup, S_IFDIR | 0755), kRoot,
       kBoard, kBoardGroup},
      {"root, a directory of root's group", FileStatus(kBoard, 0, S_IFDIR | 0755), kRoot, kBoard,
       0},
      {"root, a sticky directory of another user's", FileStatus(kOther, kOther, S_IFDIR | 01777),
       kRoot, kOther, kOther},
      {"root, its own directory", FileStatus(kRoot, 0, S_IFDIR | 0755), kRoot, std::nullopt, 0},
      {"root, its own directory the board's group may write",
       FileStatus(kRoot, kBoardGroup, S_IFDIR | 02775), kRoot, std::nullopt, 0},
      {"root, /tmp", FileStatus(kRoot, 0, S_IFDIR | 01777), kRoot, std::nullopt, 0},
      {"the board's user, its own directory", FileStatus(kBoard, kBoardGroup, S_IFDIR | 0755),
       kBoard, std::nullopt, 0},
      {"the board's user, another user's", FileStatus(kOther, kOther, S_IFDIR | 0777), kBoard,
       std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const std::optional<Owner> owner = NewFileOwner(c.directory, c.self);
    // An assertion that ends the test, because the lines below dereference both optionals. Once
    // the two agree on having a value, the check of owner alone covers c.user as well.
    ASSERT_EQ(owner.has_value(), c.user.has_value()) << c.name;
    if (!owner) continue;
    EXPECT_EQ(owner->user, *c.user) << c.name;
    EXPECT_EQ(owner->group, c.group) << c.name;
  }
}

TEST(NewFileOwner, ASuccessorGoesToWhomTheRunGivesIt) {
  const struct stat boards = FileStatus(kBoard, kBoardGroup, S_IFDIR | 0755);
  const struct stat roots = FileStatus(kRoot, 0, S_IFDIR | 0755);
  const struct stat others_file = FileStatus(kOther, kOther, S_IFREG | 0644);
  const struct {
    const char* name;
    // Null when there is no old file to replace. The rows hold pointers and references to the
    // status records above, which must therefore outlive the table.
    const struct stat* old_file;
    const struct stat& directory;
    uid_t self;
    uid_t owner;
  } cases[] = {
      {"root replacing keeps the old file's owner", &others_file, boards, kRoot, kOther},
      {"root creating in the board's directory", nullptr, boards, kRoot, kBoard},
      {"root creating in its own directory", nullptr, roots, kRoot, kRoot},
      {"the board's user replacing another's file", &others_file, roots, kBoard, kBoard},
      {"the board's user creating", nullptr, boards, kBoard, kBoard},
  };
  for (const auto& c : cases) {
    // The same old file of another user's gives two answers: root's replacement stays with that
    // user, even in the board's directory, while the board's user ends up owning its own
    // replacement.
    EXPECT_EQ(SuccessorOwner(c.old_file, c.directory, c.self), c.owner) << c.name;
  }
}

// "65534:65533 0:0", first choice first.
std::string Shown(const std::vector<Owner>& owners) {
  std::string text;
  for (const Owner& owner : owners) {
    // The separator goes before each owner but the first, so an empty list gives an empty text,
    // which is what the rows without makers compare with.
    if (!text.empty()) text += ' ';
    text += std::to_string(owner.user) + ':' + std::to_string(owner.group);
  }
  return text;
}

TEST(NewFileOwner, RootMakesItsFilesInAnotherUsersDirectoryAsTheUserTheyWillBe) {
  const struct stat boards = FileStatus(kBoard, kBoardGroup, S_IFDIR | 0755);
  // Mode 0755 lets nobody but the owner add files, so root works as itself here even when the old
  // file is the board's.
  const struct stat roots = FileStatus(kRoot, 0, S_IFDIR | 0755);
  // Root owns this one too, but the group's write bit in 02775 lets the board's group add and
  // rename entries, so the rows expect a list of makers and not an empty one.
  const struct stat roots_for_group = FileStatus(kRoot, kBoardGroup, S_IFDIR | 02775);
  // With 01777 anyone may add a file, and the directory's group is root's, so the fallback maker
  // is 0:0 where the directory above gives 0:65533.
  const struct stat roots_sticky = FileStatus(kRoot, 0, S_IFDIR | 01777);
  const struct stat others = FileStatus(kOther, kOther, S_IFDIR | 0755);
  const struct stat boards_file = FileStatus(kBoard, kBoardGroup, S_IFREG | 0644);
  const struct stat others_file = FileStatus(kOther, kOther, S_IFREG | 0644);
  const struct stat roots_file = FileStatus(kRoot, 0, S_IFREG | 0644);
  const struct {
    const char* name;
    const struct stat& directory;
    const struct stat* old_file;
    uid_t self;
    std::vector<Owner> makers;  // none: as itself
  } cases[] = {
      {"root, the board's directory, a new file", boards, nullptr, kRoot, {{kBoard, kBoardGroup}}},
      {"root, the board's directory, the board's file",
       boards,
       &boards_file,
       kRoot,
       {{kBoard, kBoardGroup}}},
      // The old file's owner first; the directory's owner where that one may not add files.
      {"root, the board's directory, another user's file",
       boards,
       &others_file,
       kRoot,
       {{kOther, kOther}, {kBoard, kBoardGroup}}},
      {"root, the board's directory, root's file",
       boards,
       &roots_file,
       kRoot,
       {{kRoot, 0}, {kBoard, kBoardGroup}}},
      {"root, another user's directory, a new file", others, nullptr, kRoot, {{kOther, kOther}}},
      // Root's own directories that others may add to: the owner they will have, root's group
      // or the directory's.
      {"root, its own directory for the board's group, a new file",
       roots_for_group,
       nullptr,
       kRoot,
       {{kRoot, kBoardGroup}}},
      {"root, its own directory for the board's group, the board's file",
       roots_for_group,
       &boards_file,
       kRoot,
       {{kBoard, kBoardGroup}, {kRoot, kBoardGroup}}},
      {"root, its own sticky directory, the board's file",
       roots_sticky,
       &boards_file,
       kRoot,
       {{kBoard, kBoardGroup}, {kRoot, 0}}},
      // Nobody else controls it, or the run is not root's: as itself.
      {"root, its own directory", roots, nullptr, kRoot, {}},
      {"root, its own directory, the board's file", roots, &boards_file, kRoot, {}},
      {"the board's user, its own directory", boards, nullptr, kBoard, {}},
      {"the board's user, another user's file", roots_sticky, &others_file, kBoard, {}},
  };
  for (const auto& c : cases) {
    // Comparing as text checks the order too, and a failure shows the ids. The board's file in the
    // 02775 directory must give "65534:65533 0:65533"; the same two owners the other way round
    // would fail.
    EXPECT_EQ(Shown(MakersOfNewFile(c.directory, c.old_file, c.self)), Shown(c.makers)) << c.name;
  }
}

}  // namespace
}  // namespace yulira::replace::posix
