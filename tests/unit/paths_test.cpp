/*
 * ResolvePath matches a path typed in any case, with DOS or POSIX separators, to the names really
 * on disk, and OpenForReading opens the regular file a path leads to. The fixture builds a small
 * tree with mixed case in a temporary directory, and each test asks for names in it. Failures are
 * compared by error number: 53 for a missing file, 64 for an unusable name, 75 for something that
 * is not a regular file, 76 for a bad directory.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "error_of.h"
#include "platform/input_file.h"
#include "temp_dir.h"

namespace yulira::platform {
namespace {

namespace fs = std::filesystem;

class PathResolver : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "bbs" / "Display");
    testing::WriteFileBytes(dir / "bbs" / "xmas.cfg", "lower");
    testing::WriteFileBytes(dir / "bbs" / "Display" / "Hello3.Bbs", "mixed");
    // These three names differ only in case, so the tree needs a file system that tells cases
    // apart.
    testing::WriteFileBytes(dir / "bbs" / "same.txt", "small");
    testing::WriteFileBytes(dir / "bbs" / "SAME.txt", "capital");
    testing::WriteFileBytes(dir / "bbs" / "Same.TXT", "other");
    testing::WriteFileBytes(dir / "bbs" / "notadir", "file");
  }

  // The text is joined as a string because the slash operator of std::filesystem would drop the
  // temporary directory when the right side starts with a slash.
  std::string Under(const std::string& relative) { return dir.Path().string() + relative; }

  testing::TempDir dir;
};

// Each component is matched separately, and an exact name is preferred. SAME.TXT matches none
// exactly, and SAME.txt wins because capital A sorts before small a.
TEST_F(PathResolver, FindsNamesFromCapitals) {
  const struct {
    std::string asked;
    std::string found;
  } cases[] = {
      {"/BBS/XMAS.CFG", "/bbs/xmas.cfg"},
      {"/BBS/DISPLAY/HELLO3.BBS", "/bbs/Display/Hello3.Bbs"},
      {"\\BBS\\DISPLAY\\HELLO3.BBS", "/bbs/Display/Hello3.Bbs"},  // DOS separators
      {"/bbs//Display/./Hello3.Bbs", "/bbs/Display/./Hello3.Bbs"},
      {"/BBS/XMAS.CFG   ", "/bbs/xmas.cfg"},  // trailing blanks dropped
      {"/BBS/SAME.TXT", "/bbs/SAME.txt"},     // none exact: the smallest in byte order
      {"/BBS/Same.TXT", "/bbs/Same.TXT"},     // an exact match wins
      {"/BBS/same.txt", "/bbs/same.txt"},
  };
  for (const auto& c : cases) {
    const ResolvedPath resolved = ResolvePath(Under(c.asked), Concern::CommandLine);
    EXPECT_EQ(resolved.path, Under(c.found)) << c.asked;
    EXPECT_TRUE(resolved.exists) << c.asked;
  }
}

// For a new file the directories take their names from disk, but the last name keeps the case in
// which it was typed. Its trailing blanks are dropped.
TEST_F(PathResolver, NewNameInAnExistingDirectory) {
  const ResolvedPath resolved = ResolvePath(Under("/BBS/DISPLAY/NEW.ANS"), Concern::CommandLine);
  EXPECT_EQ(resolved.path, Under("/bbs/Display/NEW.ANS"));
  EXPECT_FALSE(resolved.exists);
  EXPECT_EQ(ResolvePath(Under("/BBS/NEW.ANS  "), Concern::CommandLine).path, Under("/bbs/NEW.ANS"));
}

// The name on disk ends in two blanks, so the lookup with blanks has to come before the one
// without them.
TEST_F(PathResolver, TrailingBlanksOnlyDroppedWhenNothingMatchesWithThem) {
  testing::WriteFileBytes(dir / "bbs" / "pad  ", "blanks");
  EXPECT_EQ(ResolvePath(Under("/BBS/PAD  "), Concern::CommandLine).path, Under("/bbs/pad  "));
}

// A regular file in the middle of a path counts as a bad directory, just like a missing one. A
// separator after an existing directory is accepted.
TEST_F(PathResolver, MissingOrNonDirectoryComponentsAreError76) {
  EXPECT_EQ(testing::ErrorOf([&] { ResolvePath(Under("/NOPE/XMAS.CFG"), Concern::CommandLine); }),
            76);
  EXPECT_EQ(
      testing::ErrorOf([&] { ResolvePath(Under("/BBS/NOTADIR/XMAS.CFG"), Concern::CommandLine); }),
      76);
  EXPECT_EQ(testing::ErrorOf([&] { ResolvePath(Under("/BBS/XMAS.CFG/X"), Concern::CommandLine); }),
            76);
  EXPECT_EQ(testing::ErrorOf([&] { ResolvePath(Under("/BBS/DISPLAY/"), Concern::CommandLine); }),
            0);
}

// A single name of 256 characters exceeds the usual limit of 255 bytes, and 5000 exceeds the 4096
// that Linux allows for a whole path.
TEST_F(PathResolver, OverlongNamesAreError64) {
  EXPECT_EQ(testing::ErrorOf(
                [&] { ResolvePath(Under("/BBS/" + std::string(256, 'N')), Concern::CommandLine); }),
            64);
  EXPECT_EQ(testing::ErrorOf([&] { ResolvePath(std::string(5000, 'N'), Concern::CommandLine); }),
            64);
}

TEST_F(PathResolver, OpenForReadingRefusals) {
  auto error_of_open = [](const std::string& path) {
    return testing::ErrorOf([&] { OpenForReading(path, Concern::CommandLine); });
  };
  EXPECT_EQ(error_of_open(Under("/BBS/XMAS.CFG")), 0);
  EXPECT_EQ(error_of_open(Under("/BBS/MISSING.CFG")), 53);
  EXPECT_EQ(error_of_open(Under("/BBS")), 75);
  EXPECT_EQ(error_of_open("/"), 75);
  EXPECT_EQ(error_of_open("/dev/null"), 75);  // not a regular file
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // the test here.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(error_of_open(Under("/FIFO")), 75);  // refused without waiting for a writer
}

}  // namespace
}  // namespace yulira::platform
