// The successor of a display file on Windows is made under a name nothing has yet: a taken name
// (another run's, or a file planted there) is left alone and the next digits are tried (Windows
// build only, under wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/termination.h"
#include "replace/windows/successor_file.h"
#include "temp_dir.h"

namespace yulira::replace::windows {
namespace {

constexpr std::uint64_t kSeed = 0x5eed;

// The names a run that starts from kSeed tries, in turn.
std::vector<std::string> NamesTried(int count) {
  SuccessorDigits digits{kSeed};
  std::vector<std::string> names;
  for (int index = 0; index < count; ++index) {
    names.push_back(SuccessorName("xmas.ans", NextSuccessorDigits(digits)));
  }
  return names;
}

TEST(WindowsSuccessor, ATakenNameIsRetriedWithTheNextDigits) {
  const struct {
    int taken;  // of the names tried first
    bool made;
  } cases[] = {
      {0, true}, {1, true}, {2, true}, {kSuccessorAttempts - 1, true}, {kSuccessorAttempts, false}};
  for (const auto& c : cases) {
    const testing::TempDir dir;
    const std::vector<std::string> names = NamesTried(kSuccessorAttempts);
    for (int index = 0; index < c.taken; ++index)
      testing::WriteFileBytes(dir / names[index], "planted");
    SuccessorDigits digits{kSeed};
    Successor successor = CreateSuccessor((dir / "xmas.ans").string(), digits);
    if (c.made) {
      ASSERT_NE(successor.file, INVALID_HANDLE_VALUE) << c.taken;
      EXPECT_EQ(successor.name.Path(), (dir / names[c.taken]).string()) << c.taken;
      CloseHandle(successor.file);
      // Dropped, the noted name removes the file it made.
      successor.name.Closed();
      successor.name.Remove();
      EXPECT_FALSE(std::filesystem::exists(dir / names[c.taken])) << c.taken;
    } else {
      EXPECT_EQ(successor.file, INVALID_HANDLE_VALUE);
      EXPECT_EQ(successor.error, static_cast<DWORD>(ERROR_FILE_EXISTS));
      EXPECT_FALSE(successor.name.IsNoted());
    }
    for (int index = 0; index < c.taken; ++index) {
      EXPECT_EQ(testing::ReadFileBytes(dir / names[index]), "planted") << c.taken << " " << index;
    }
  }
}

}  // namespace
}  // namespace yulira::replace::windows
