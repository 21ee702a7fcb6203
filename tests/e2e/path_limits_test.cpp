// Where a path stops being a path, through the real program: the longest name and the longest
// path that still work and the first that do not, a missing file or a file where a directory
// should be reached through a link, and the ends of the alphabet in the match without regard to
// case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLongestName = 255;   // bytes in one component
constexpr size_t kLongestPath = 4095;  // bytes in a whole path

// A relative path of exactly `length` bytes: directories of 200 bytes, then a name that fills
// the rest and ends in `suffix`.
struct DeepPath {
  std::vector<std::string> directories;
  std::string name;
  std::string Whole() const {
    std::string whole;
    for (const auto& directory : directories) whole += directory + "/";
    return whole + name;
  }
};
DeepPath DeepPathOf(size_t length, const std::string& suffix) {
  DeepPath path;
  while (length > 250) {
    path.directories.push_back(std::string(200, static_cast<char>('a' + path.directories.size())));
    length -= 201;
  }
  path.name = std::string(length - suffix.size(), 'n') + suffix;
  return path;
}

// The directories made one below the other from `base` (a whole path of this length is more
// than one system call takes); returns the innermost, open.
int MakeDirectories(const fs::path& base, const DeepPath& path) {
  int directory = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const auto& name : path.directories) {
    EXPECT_EQ(mkdirat(directory, name.c_str(), 0755), 0);
    const int inner = openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(directory);
    directory = inner;
  }
  return directory;
}

std::string ReadAt(int directory, const std::string& name) {
  const int file = openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "(missing)";
  std::string bytes;
  char buffer[4096];
  for (ssize_t count; (count = read(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  close(file);
  return bytes;
}

void WriteAt(int directory, const std::string& name, const std::string& bytes) {
  const int file = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0) << name;
  ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(file);
}

using PathLimits = DisplayDirTest;

TEST_F(PathLimits, ADisplayNameOf255BytesIsWrittenAndOneOf256IsError64) {
  const std::string longest = std::string(kLongestName - 4, 'n') + ".bbs";
  Configure("Test Board BBS", "WC", longest, "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File(longest), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(Entries(), 2u);  // the successor, whose name had to be shortened, is gone
  // Over an old file of that name too.
  WriteFileBytes(dir / longest, "old");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File(longest), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(Entries(), 2u);
  Configure("Test Board BBS", "", "n" + longest, "xmas.asc");
  ExpectError(Run(), 64);
  Configure("Test Board BBS", "", "xmas.ans", "n" + longest);
  ExpectError(Run(), 64);
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(PathLimits, AConfigurationNameOf255BytesIsReadAndOneOf256IsError64) {
  const std::string longest = std::string(kLongestName - 4, 'c') + ".cfg";
  Configure("Test Board BBS", "WC", "xmas.bbs", "", longest);
  EXPECT_EQ(Run(kTreeDay, "", longest).exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  ExpectError(Run(kTreeDay, "", "c" + longest), 64);
}

TEST_F(PathLimits, ADisplayPathOf4095BytesIsWrittenAndOneOf4096IsError64) {
  const DeepPath longest = DeepPathOf(kLongestPath, ".bbs");
  ASSERT_EQ(longest.Whole().size(), kLongestPath);
  const int innermost = MakeDirectories(dir.Path(), longest);
  ASSERT_GE(innermost, 0);
  Configure("Test Board BBS", "WC", longest.Whole(), "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(ReadAt(innermost, longest.name), Golden("wc-tree-17.bbs"));
  // One byte more in the last name: the directories exist, the path is too long all the same.
  Configure("Test Board BBS", "WC", longest.Whole() + "s", "");
  ExpectError(Run(), 64);
  EXPECT_EQ(ReadAt(innermost, longest.name + "s"), "(missing)");
  Configure("Test Board BBS", "", "xmas.ans", longest.Whole() + "s");
  ExpectError(Run(), 64);
  EXPECT_FALSE(fs::exists(dir / "xmas.ans"));
  close(innermost);
}

TEST_F(PathLimits, AConfigurationPathOf4095BytesIsReadAndOneOf4096IsError64) {
  const DeepPath longest = DeepPathOf(kLongestPath, ".cfg");
  const int innermost = MakeDirectories(dir.Path(), longest);
  ASSERT_GE(innermost, 0);
  const std::string config = "Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n";
  WriteAt(innermost, longest.name, config);
  WriteAt(innermost, longest.name + "g", config);
  close(innermost);
  EXPECT_EQ(Run(kTreeDay, "", longest.Whole()).exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  fs::remove(dir / "xmas.bbs");
  ExpectError(Run(kTreeDay, "", longest.Whole() + "g"), 64);
  EXPECT_FALSE(fs::exists(dir / "xmas.bbs"));
}

TEST_F(PathLimits, WhatALinkLeadsToFailsAsThePathItself) {
  WriteFileBytes(dir / "afile", "not a directory");
  fs::create_symlink("nodir", dir / "to-nothing");
  fs::create_symlink("afile", dir / "to-file");
  fs::create_symlink("nodir/xmas.bbs", dir / "dangling.bbs");
  fs::create_symlink("missing.cfg", dir / "dangling.cfg");
  const struct {
    const char* config;
    const char* colour_path;
    int error;
  } cases[] = {
      {"xmas.cfg", "to-nothing/xmas.bbs", 76},  // a link to a missing directory
      {"xmas.cfg", "to-file/xmas.bbs", 76},     // a link to a file, taken as a directory
      {"xmas.cfg", "dangling.bbs", 76},         // a link into a missing directory
      {"dangling.cfg", "xmas.bbs", 53},         // a link to a missing configuration
      {"to-nothing/xmas.cfg", "xmas.bbs", 76}, {"to-file/xmas.cfg", "xmas.bbs", 76},
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "WC", c.colour_path, "");
    ExpectError(Run(kTreeDay, "", c.config), c.error);
    EXPECT_EQ(Entries(), 6u) << c.config << " " << c.colour_path;
    EXPECT_EQ(File("afile"), "not a directory");
  }
}

TEST_F(PathLimits, FortyLinksInARowAreFollowedAndFortyOneAreError76) {
  // As many as the kernel follows in one path.
  WriteFileBytes(dir / "real.bbs", "old");
  auto chain = [&](const std::string& prefix, int links) {
    for (int link = 1; link <= links; ++link) {
      const std::string next = link == links ? "real.bbs" : prefix + std::to_string(link + 1);
      fs::create_symlink(next, dir / (prefix + std::to_string(link)));
    }
  };
  chain("forty", 40);
  chain("more", 41);
  Configure("Test Board BBS", "WC", "forty1", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("real.bbs"), Golden("wc-tree-17.bbs"));
  WriteFileBytes(dir / "real.bbs", "old");
  Configure("Test Board BBS", "WC", "more1", "");
  ExpectError(Run(), 76);
  EXPECT_EQ(File("real.bbs"), "old");
}

TEST_F(PathLimits, ALinkNamesItsFileInItsOwnSpellingOnly) {
  // Only the configuration's own spelling is matched without regard to case; a link means
  // exactly what it says.
  fs::create_directories(dir / "real");
  WriteFileBytes(dir / "real" / "screen.bbs", "the sysop's other screen");
  fs::create_symlink("real/SCREEN.BBS", dir / "xmas.bbs");
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(ReadFileBytes(dir / "real" / "screen.bbs"), "the sysop's other screen");
  EXPECT_EQ(ReadFileBytes(dir / "real" / "SCREEN.BBS"), Golden("wc-tree-17.bbs"));
}

TEST_F(PathLimits, OnlyATozHaveCapitals) {
  // The ends of the alphabet match their capitals; the bytes beside the capitals (@ [ \ ] ^ _)
  // and beside the small letters (` { | } ~) are each their own.
  WriteFileBytes(dir / "az.bbs", "old");
  WriteFileBytes(dir / "`x.bbs", "the backquote's");
  WriteFileBytes(dir / "~x.bbs", "the tilde's");
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      {"AZ.BBS", "az.bbs"},
      {"aZ.bbs", "az.bbs"},
      {"@X.BBS", "@X.BBS"},  // 0x40, not 0x60
      {"^x.bbs", "^x.bbs"},  // 0x5E, not 0x7E
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "WC", c.typed, "");
    EXPECT_EQ(Run().exit_status, 0) << c.typed;
    EXPECT_EQ(File(c.written), Golden("wc-tree-17.bbs")) << c.typed;
  }
  EXPECT_EQ(File("`x.bbs"), "the backquote's");
  EXPECT_EQ(File("~x.bbs"), "the tilde's");
  EXPECT_EQ(Entries(), 6u);
  // Two new names for one file, by the same rule.
  Configure("Test Board BBS", "", "new-az.ans", "NEW-AZ.ANS");
  ExpectError(Run(), 55);
  Configure("Test Board BBS", "", "@.ans", "`.ans");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("`.ans"), Golden("plain-tree-17.asc"));
}

}  // namespace
}  // namespace yulira::testing
