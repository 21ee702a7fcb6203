// The operating system's reasons for refusing a file, each provoked for real and seen as the
// program's error number: a read-only file system, a tmpfs without inodes, an immutable file, a
// path through a file, a link loop. (A full disk, a file-size limit, a descriptor limit, a busy
// program file and permissions have tests of their own beside the display files.) Reasons that no
// machine here gives on demand (a failing disk, a quota, the whole system out of files) are put
// in by strace, at the one call where the system would give them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "display_fixture.h"
#include "scratch_mount.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

using ProvokedErrors = DisplayDirTest;

TEST_F(ProvokedErrors, AReadOnlyFileSystemIsError75AndItsFileStays) {
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
  WriteFileBytes(disk / "xmas.bbs", "yesterday's screen");
  ASSERT_TRUE(mount.MakeReadOnly());
  for (const char* path : {"disk/xmas.bbs", "disk/new.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), 75);
  }
  EXPECT_EQ(ReadFileBytes(disk / "xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(disk), 1u);
}

// A systemd unit's run (INVOCATION_ID set) meets a read-only mount wherever the unit's
// ReadWritePaths= does not reach, the file system itself staying writable: its line in the
// journal says where the directory goes. A file system mounted read-only for every process is
// named as one, under a unit and by hand, and ReadWritePaths= would not help there. By hand the
// line is otherwise the system's words alone.
TEST_F(ProvokedErrors, AReadOnlyMountUnderAUnitNamesReadWritePathsAReadOnlyFileSystemNot) {
  const std::string hint =
      ": Read-only file system (the unit writes only where ProtectSystem= leaves it: add the "
      "display directory to ReadWritePaths=) (error 75)\n";
  const std::string for_all =
      ": Read-only file system (the file system is mounted read-only, for every process) (error "
      "75)\n";
  const std::string plain = ": Read-only file system (error 75)\n";
  const struct {
    bool whole_file_system;
    const char* run;
    const std::string& line_end;
  } cases[] = {
      {false, "export INVOCATION_ID=5e1f0c2a9b &&", hint},
      {false, "unset INVOCATION_ID &&", plain},
      {true, "export INVOCATION_ID=5e1f0c2a9b &&", for_all},
      {true, "unset INVOCATION_ID &&", for_all},
  };
  for (const auto& c : cases) {
    const fs::path disk = dir / "disk";
    ScratchMount mount(disk, "size=64k");
    if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
    WriteFileBytes(disk / "old.bbs", "yesterday's screen");
    ASSERT_TRUE(c.whole_file_system ? mount.MakeReadOnly() : mount.MakeMountReadOnly());
    for (const char* path : {"disk/xmas.bbs", "disk/old.bbs"}) {
      Configure("Test Board BBS", "WC", path, "");
      const RunResult result = Run(kTreeDay, c.run);
      ExpectError(result, 75);
      EXPECT_TRUE(result.error_output.ends_with(c.line_end)) << c.run << result.error_output;
    }
  }
  // Another refusal under a unit is left as the system said it.
  Configure("Test Board BBS", "WC", "missing/xmas.bbs", "");
  const RunResult elsewhere = Run(kTreeDay, "export INVOCATION_ID=5e1f0c2a9b &&");
  ExpectError(elsewhere, 76);
  EXPECT_EQ(elsewhere.error_output.find("ReadWritePaths="), std::string::npos)
      << elsewhere.error_output;
}

TEST_F(ProvokedErrors, NoInodeLeftIsError67AndTheOldFileStays) {
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "nr_inodes=3");  // the root directory and two files
  if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
  WriteFileBytes(disk / "xmas.bbs", "yesterday's screen");
  WriteFileBytes(disk / "filler", "");
  // No room for a new file, nor for the new contents of an old one: the old file is not given
  // up to a write in place that could fail halfway.
  for (const char* path : {"disk/new.bbs", "disk/xmas.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), 67);
  }
  EXPECT_EQ(ReadFileBytes(disk / "xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(disk), 2u);
}

TEST_F(ProvokedErrors, AnImmutableFileIsError75AndStays) {
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  const std::string file = (dir / "xmas.bbs").string();
  if (std::system(("chattr +i " + ShellQuote(file) + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "setting the immutable flag needs root on a file system that has it";
  }
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  const RunResult result = Run();
  EXPECT_EQ(std::system(("chattr -i " + ShellQuote(file)).c_str()), 0);
  ExpectError(result, 75);
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
}

TEST_F(ProvokedErrors, PathsThatCannotBeFollowed) {
  WriteFileBytes(dir / "afile", "not a directory");
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  const struct {
    const char* config;
    const char* colour_path;
    int error;
  } cases[] = {
      {"xmas.cfg", "afile/xmas.bbs", 76},  // a file where a directory should be
      {"afile/xmas.cfg", "xmas.bbs", 76},
      {"loop-a", "xmas.bbs", 76},  // the configuration is a link loop
      {"loop-a/xmas.cfg", "xmas.bbs", 76},
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "WC", c.colour_path, "");
    ExpectError(Run(kTreeDay, "", c.config), c.error);
    EXPECT_FALSE(fs::exists(dir / "xmas.bbs")) << c.config;
  }
}

TEST_F(ProvokedErrors, AFailingReadOfTheConfigurationIsError75) {
  // A bad disk under the configuration: the file was found and opened, so it is not "file not
  // found" (53) but no access to its contents. strace fails only the reads of that file.
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ExpectReason(
      Run(kTreeDay,
          "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null -P " +
              ShellQuote((dir / "xmas.cfg").string()) + " -e trace=read -e inject=read:error=EIO"),
      75, "the command line: xmas.cfg: reading: " + std::string(std::strerror(EIO)));
  EXPECT_FALSE(fs::exists(dir / "xmas.bbs"));
}

// Where strace makes the system refuse: the first call of `call` (among those on `only_path`,
// when given) that a traced run made on the file named, and what the run was doing there.
// The run's reason then names what it was about and the step, before the system's words.
struct RefusalPoint {
  const char* name;
  const char* call;
  const char* only_path;
  const char* file;  // as the trace names the call's file
  const char* said;  // what the reason says before the system's words
};
constexpr RefusalPoint kOpeningTheConfiguration = {"opening the configuration", "openat",
                                                   "xmas.cfg", "\"xmas.cfg\"",
                                                   "the command line: xmas.cfg: "};
constexpr RefusalPoint kOpeningTheDisplayFile = {"opening the display file", "openat", "xmas.bbs",
                                                 "\"xmas.bbs\"",
                                                 "value 3, the colour file: xmas.bbs: "};
constexpr RefusalPoint kCreatingTheNewFile = {
    "creating the new file", "openat", "", "\".xmas.bbs.",
    "value 3, the colour file: xmas.bbs: a new file in .: "};
constexpr RefusalPoint kWritingTheDisplayFile = {"writing the display file", "write", "",
                                                 "/.xmas.bbs.",
                                                 "value 3, the colour file: xmas.bbs: writing: "};
constexpr RefusalPoint kSettingTheNewFilesMode = {
    "setting the new file's mode", "fchmod", "", "/.xmas.bbs.",
    "value 3, the colour file: xmas.bbs: setting the new file's mode: "};
constexpr RefusalPoint kFlushingTheDisplayFile = {
    "flushing the display file", "fsync", "", "/.xmas.bbs.",
    "value 3, the colour file: xmas.bbs: flushing to the disk: "};

// The errno each name in the table stands for, so that the reason can be compared with the
// system's own words for it.
int ErrnoNamed(const std::string& name) {
  static const std::map<std::string, int> kErrnos = {
      {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"ELOOP", ELOOP},   {"ENAMETOOLONG", ENAMETOOLONG},
      {"EACCES", EACCES}, {"EPERM", EPERM},     {"EISDIR", EISDIR}, {"EROFS", EROFS},
      {"EMFILE", EMFILE}, {"ENFILE", ENFILE},   {"EAGAIN", EAGAIN}, {"EBUSY", EBUSY},
      {"ENXIO", ENXIO},   {"ENODEV", ENODEV},   {"EIO", EIO},       {"ENOSPC", ENOSPC},
      {"EDQUOT", EDQUOT}, {"ETXTBSY", ETXTBSY}, {"EFBIG", EFBIG}};
  return kErrnos.at(name);
}

struct SystemRefusal {
  const RefusalPoint* point;
  const char* reason;
  int error;
};

// The error each reason means to the sysop, by the program's error numbers: 53 no configuration
// to read, 61 no room for the data, 64 no such name, 67 no descriptor or directory entry left,
// 68 no such device, 70 held by another program or the kernel, 75 no access, 76 no such path.
// Any other reason is the operation's own failure: 53 for the configuration, 75 for a display
// file.
const SystemRefusal kRefusals[] = {
    {&kOpeningTheConfiguration, "ENOENT", 53},
    {&kOpeningTheConfiguration, "ENOTDIR", 76},
    {&kOpeningTheConfiguration, "ELOOP", 76},
    {&kOpeningTheConfiguration, "ENAMETOOLONG", 64},
    {&kOpeningTheConfiguration, "EACCES", 75},
    {&kOpeningTheConfiguration, "EPERM", 75},
    {&kOpeningTheConfiguration, "EISDIR", 75},
    {&kOpeningTheConfiguration, "EMFILE", 67},
    {&kOpeningTheConfiguration, "ENFILE", 67},
    {&kOpeningTheConfiguration, "EAGAIN", 70},  // a lease that is not broken
    {&kOpeningTheConfiguration, "EBUSY", 70},
    {&kOpeningTheConfiguration, "ENXIO", 68},
    {&kOpeningTheConfiguration, "ENODEV", 68},
    {&kOpeningTheConfiguration, "EIO", 53},
    {&kOpeningTheDisplayFile, "ENOTDIR", 76},
    {&kOpeningTheDisplayFile, "ELOOP", 76},
    {&kOpeningTheDisplayFile, "ENAMETOOLONG", 64},
    {&kOpeningTheDisplayFile, "EACCES", 75},
    {&kOpeningTheDisplayFile, "EPERM", 75},
    {&kOpeningTheDisplayFile, "EISDIR", 75},
    {&kOpeningTheDisplayFile, "EROFS", 75},
    {&kOpeningTheDisplayFile, "EMFILE", 67},
    {&kOpeningTheDisplayFile, "ENFILE", 67},
    {&kOpeningTheDisplayFile, "ENOSPC", 67},  // no room for a new name
    {&kOpeningTheDisplayFile, "EDQUOT", 67},
    {&kOpeningTheDisplayFile, "ETXTBSY", 70},
    {&kOpeningTheDisplayFile, "EBUSY", 70},
    {&kOpeningTheDisplayFile, "ENXIO", 68},
    {&kOpeningTheDisplayFile, "ENODEV", 68},
    {&kOpeningTheDisplayFile, "EIO", 75},
    {&kCreatingTheNewFile, "ENOENT", 76},  // the directory removed meanwhile
    {&kWritingTheDisplayFile, "ENOSPC", 61},
    {&kWritingTheDisplayFile, "EDQUOT", 61},
    {&kWritingTheDisplayFile, "EFBIG", 61},
    {&kWritingTheDisplayFile, "EPERM", 75},
    {&kWritingTheDisplayFile, "EBUSY", 70},
    {&kWritingTheDisplayFile, "EIO", 75},
    {&kSettingTheNewFilesMode, "EPERM", 75},
    {&kSettingTheNewFilesMode, "EROFS", 75},
    {&kFlushingTheDisplayFile, "ENOSPC", 61},  // a network file system full at the flush
    {&kFlushingTheDisplayFile, "EDQUOT", 61},
    {&kFlushingTheDisplayFile, "EIO", 75},
};

// The strace command that runs the program with these options (LeakSanitizer cannot run under
// ptrace: the sanitizer build leaves it out there).
std::string Strace(const RefusalPoint& point, const std::string& options) {
  std::string command = "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -e trace=";
  command += point.call;
  if (*point.only_path != '\0') command += std::string(" -P ") + point.only_path;
  return command + " " + options;
}

// Standard error without the lines strace writes there itself (where it found a watched path).
std::string WithoutStraceNotes(const std::string& error_output) {
  std::istringstream lines(error_output);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("strace: ")) kept += line + "\n";
  }
  return kept;
}

TEST_F(ProvokedErrors, EveryReasonTheSystemGivesIsItsErrorAndTheOldFileStays) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  // Which call of its kind each point is, from a traced run (the C library makes calls of its
  // own before the program's).
  const TempDir trace_dir;
  std::map<const RefusalPoint*, int> call_number;
  for (const RefusalPoint* point :
       {&kOpeningTheConfiguration, &kOpeningTheDisplayFile, &kCreatingTheNewFile,
        &kWritingTheDisplayFile, &kSettingTheNewFilesMode, &kFlushingTheDisplayFile}) {
    WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
    const std::string trace = (trace_dir / "trace").string();
    ASSERT_EQ(Run(kTreeDay, Strace(*point, "-y -o " + ShellQuote(trace))).exit_status, 0);
    std::istringstream lines(ReadFileBytes(trace));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(std::string(point->call) + "(") == std::string::npos) continue;
      ++number;
      if (line.find(point->file) != std::string::npos) break;
    }
    call_number[point] = number;
  }
  for (const SystemRefusal& refusal : kRefusals) {
    WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
    const std::string strace =
        Strace(*refusal.point, std::string("-o /dev/null -e inject=") + refusal.point->call +
                                   ":error=" + refusal.reason +
                                   ":when=" + std::to_string(call_number[refusal.point]));
    const std::string context = std::string(refusal.point->name) + ", " + refusal.reason;
    const RunResult result = Run(kTreeDay, strace);
    EXPECT_EQ(result.exit_status, refusal.error) << context;
    EXPECT_TRUE(result.output.ends_with("Error : " + std::to_string(refusal.error) + " \r\n"))
        << context;
    EXPECT_EQ(WithoutStraceNotes(result.error_output),
              std::string("yulira: ") + refusal.point->said +
                  std::strerror(ErrnoNamed(refusal.reason)) + " (error " +
                  std::to_string(refusal.error) + ")\n")
        << context;
    EXPECT_EQ(File("xmas.bbs"), "yesterday's screen") << context;
    EXPECT_EQ(Entries(), 2u) << context;
  }
}

}  // namespace
}  // namespace yulira::testing
