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

// A name in UTF-8, as a path.
std::filesystem::path Named(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The names a run that starts from kSeed tries, in turn, for the display file `name`.
std::vector<std::filesystem::path> NamesTried(const std::string& name, int count) {
  SuccessorDigits digits{kSeed};
  std::vector<std::filesystem::path> names;
  for (int index = 0; index < count; ++index) {
    names.push_back(Named(SuccessorName(name, NextSuccessorDigits(digits))));
  }
  return names;
}

TEST(WindowsSuccessor, ATakenNameIsRetriedWithTheNextDigits) {
  const struct {
    int taken;  // of the names tried first
    bool made;
  } cases[] = {
      {0, true}, {1, true}, {2, true}, {kSuccessorAttempts - 1, true}, {kSuccessorAttempts, false}};
  // A name outside any ANSI code page is made as it is spelt.
  for (const std::string display_name : {"xmas.ans", "\xC5\x9Awi\xC4\x99ta \xE2\x98\x83.ans"})
    for (const auto& c : cases) {
      const testing::TempDir dir;
      const std::vector<std::filesystem::path> names = NamesTried(display_name, kSuccessorAttempts);
      for (int index = 0; index < c.taken; ++index)
        testing::WriteFileBytes(dir.Path() / names[index], "planted");
      SuccessorDigits digits{kSeed};
      Successor successor = CreateSuccessor((dir.Path() / Named(display_name)).wstring(), digits);
      if (c.made) {
        ASSERT_NE(successor.file, INVALID_HANDLE_VALUE) << c.taken;
        EXPECT_EQ(successor.name.Path(), (dir.Path() / names[c.taken]).wstring()) << c.taken;
        CloseHandle(successor.file);
        // Dropped, the noted name removes the file it made.
        successor.name.Closed();
        successor.name.Remove();
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / names[c.taken])) << c.taken;
      } else {
        EXPECT_EQ(successor.file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(successor.error, static_cast<DWORD>(ERROR_FILE_EXISTS));
        EXPECT_FALSE(successor.name.IsNoted());
      }
      for (int index = 0; index < c.taken; ++index) {
        EXPECT_EQ(testing::ReadFileBytes(dir.Path() / names[index]), "planted")
            << c.taken << " " << index;
      }
    }
}

}  // namespace
}  // namespace yulira::replace::windows
