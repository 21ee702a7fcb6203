// A value has no length limit: a 64 MiB board name is read and written whole, in time that grows
// linearly with its size and in memory a few times its size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

struct Usage {
  int exit_status = -1;
  double cpu_seconds = 0;
  long peak_kilobytes = 0;
};

// Runs the program on the configuration at a fixed date, console to /dev/null, and measures it
// with GNU time, which forks the program from its own small process: the peak that wait4 gives
// for a child spawned here would include this process's own memory at the spawn, so a test that
// grew this process before would skew every later measurement.
Usage Measure(const std::string& config) {
  const std::string report = config + ".usage";
  std::vector<std::string> words = {"/usr/bin/time", "-f",           "%x %U %S %M", "-o",
                                    report,          "/usr/bin/env", "TZ=UTC"};
  for (const auto& variable : FixedClockVariables(kTreeDay)) words.push_back(variable);
  words.push_back(YULIRA_BINARY);
  words.push_back(config);
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Usage usage;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return usage;
  int status = 0;
  waitpid(pid, &status, 0);
  // The last line: time writes "Command exited with non-zero status N" above it when N is not 0.
  std::istringstream lines(ReadFileBytes(report));
  std::string line, last;
  while (std::getline(lines, line)) {
    if (!line.empty()) last = line;
  }
  std::istringstream fields(last);
  double user = 0, system = 0;
  if (fields >> usage.exit_status >> user >> system >> usage.peak_kilobytes) {
    usage.cpu_seconds = user + system;
  } else {
    usage.exit_status = -1;
  }
  return usage;
}

std::string NameOf(size_t size, const std::string& pattern) {
  std::string name;
  name.reserve(size);
  while (name.size() < size) name += pattern;
  name.resize(size);
  return name;
}

// The bound on the peak: the value read, the name converted and the row it is written in, each
// no larger than the value, and 16 MiB for the program, its buffers and the C library.
TEST(Scale, A64MiBNameIsWrittenWholeInLinearTimeAndBoundedMemory) {
  TempDir dir;
  constexpr size_t kMiB = 1024 * 1024;
  const struct {
    const char* kind;
    std::string pattern;  // whole characters, so that any cut of it is whole too
    std::string written;  // the pattern as the file carries it
  } cases[] = {
      {"ASCII", "Brisel Board, the biggest BBS ", "Brisel Board, the biggest BBS "},
      {"code page 437", "Brisel Board, the biggest BBS \xB0\xB1\xB2 ",
       "Brisel Board, the biggest BBS \xB0\xB1\xB2 "},
      {"UTF-8", "Caf\xC3\xA9 No\xC3\xABl \xE2\x96\x91 ", "Caf\x82 No\x89l \xB0 "},
  };
  for (const auto& c : cases) {
    double seconds_for_4 = 0;
    for (const size_t mebibytes : {4, 64}) {
      const std::string label = std::string(c.kind) + " " + std::to_string(mebibytes) + " MiB";
      // A size the pattern divides, so that the name ends in a whole character.
      const size_t size = mebibytes * kMiB / c.pattern.size() * c.pattern.size();
      const std::string name = NameOf(size, c.pattern);
      WriteFileBytes(dir / "big.cfg",
                     "\"" + name + "\"\r\nWC\r\n" + (dir / "big.bbs").string() + "\r\n\r\n");
      const Usage usage = Measure((dir / "big.cfg").string());
      ASSERT_EQ(usage.exit_status, 0) << label;
      const std::string written = ReadFileBytes(dir / "big.bbs");
      const std::string row =
          "      @0C@" + NameOf(size / c.pattern.size() * c.written.size(), c.written) + "\r\n";
      ASSERT_EQ(written.compare(7, row.size(), row), 0) << label << ": name not written whole";
      // The sanitizers' own memory and time would swamp what is measured here.
      if (YULIRA_SANITIZED) continue;
      EXPECT_LT(usage.peak_kilobytes, static_cast<long>(3 * size / 1024 + 16 * 1024)) << label;
      if (mebibytes == 4) {
        seconds_for_4 = usage.cpu_seconds;
      } else {
        // Sixteen times the data: linear is about 16 times the time, quadratic 256 times.
        EXPECT_LT(usage.cpu_seconds, 40 * seconds_for_4 + 0.5) << seconds_for_4 << " s for 4 MiB";
      }
      RecordProperty(
          std::string("peak_kilobytes_") + c.kind + "_" + std::to_string(mebibytes) + "MiB",
          std::to_string(usage.peak_kilobytes));
      RecordProperty(std::string("cpu_seconds_") + c.kind + "_" + std::to_string(mebibytes) + "MiB",
                     std::to_string(usage.cpu_seconds));
    }
  }
}

// Sparse files: gigabytes of NUL bytes that take no room on the disk.
TEST(Scale, GigabytesOfNulBytesEndWithinSeconds) {
  // NUL bytes are dropped: below the 256 MiB that are read, one empty value, then the end (62);
  // beyond it, the four values have not ended there (7).
  const struct {
    std::uintmax_t size;
    int exit_status;
  } cases[] = {{std::uintmax_t{200} << 20, 62}, {std::uintmax_t{4} << 30, 7}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir / "nul.cfg", "");
    std::filesystem::resize_file(dir / "nul.cfg", c.size);
    const Usage usage = Measure((dir / "nul.cfg").string());
    EXPECT_EQ(usage.exit_status, c.exit_status) << c.size;
    // Measured here: 0.4 s of CPU time for 4 GiB, which stops at 256 MiB (the bound leaves room
    // for a loaded machine; the block size itself is checked below).
    EXPECT_LT(usage.cpu_seconds, YULIRA_SANITIZED ? 60 : 15) << c.size;
  }
}

TEST(Scale, TheConfigurationIsReadInMebibyteBlocks) {
  TempDir dir;
  WriteFileBytes(dir / "nul.cfg", std::string(3 << 20, '\0'));
  const std::string command =
      "strace -qq -e trace=openat,read -o " + ShellQuote((dir / "reads").string()) +
      " env TZ=UTC ASAN_OPTIONS=detect_leaks=0 " + ShellQuote(YULIRA_BINARY) + " " +
      ShellQuote((dir / "nul.cfg").string()) + " >/dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 62);
  // The reads of the descriptor the configuration was opened on.
  const std::string trace = ReadFileBytes(dir / "reads");
  const size_t opened = trace.find("nul.cfg\", O_RDONLY");
  ASSERT_NE(opened, std::string::npos) << trace;
  const size_t result = trace.find("= ", opened);
  const std::string descriptor = trace.substr(result + 2, trace.find('\n', result) - result - 2);
  size_t reads = 0;
  const std::string call = "read(" + descriptor + ",";
  for (size_t at = trace.find(call, opened); at != std::string::npos;
       at = trace.find(call, at + 1)) {
    ++reads;
  }
  EXPECT_EQ(reads, 4u) << trace;  // three blocks and the end of the file
}

TEST(Scale, NothingAfterTheFourthValueIsRead) {
  TempDir dir;
  WriteFileBytes(dir / "tail.cfg",
                 "Test Board BBS\r\nWC\r\n" + (dir / "xmas.bbs").string() + "\r\n\r\n");
  std::filesystem::resize_file(dir / "tail.cfg", std::uintmax_t{1} << 40);  // a terabyte
  const Usage usage = Measure((dir / "tail.cfg").string());
  EXPECT_EQ(usage.exit_status, 0);
  EXPECT_LT(usage.cpu_seconds, 5);
  EXPECT_TRUE(std::filesystem::exists(dir / "xmas.bbs"));
}

}  // namespace
}  // namespace yulira::testing
