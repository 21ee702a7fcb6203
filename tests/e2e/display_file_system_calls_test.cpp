// How the real program meets the operating system while it writes the display files, watched
// from outside: a FIFO without a reader is refused at once, a closed standard descriptor never
// carries a file, and each file goes out through its buffer (strace shows the system calls).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// Whether `done` came true within `limit`, asked every 2 ms.
bool WaitedUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A run that hangs is ended after this many seconds and fails its test instead of stalling it.
const std::string kRunTimeLimit = "timeout -s KILL 10 ";

class DisplayFileSystemCalls : public DisplayDirTest {
 protected:
  RunOptions Options(const std::string& prefix = "") {
    RunOptions options;
    options.arguments = {"xmas.cfg"};
    options.working_directory = dir.Path().string();
    options.command_prefix = kRunTimeLimit + prefix;
    return options;
  }
  // The run under strace; the trace names each descriptor's file (-y). In the sanitizer build
  // the leak checker is left out, since it cannot work under a tracer.
  RunResult Traced(const std::string& calls, const std::string& then = "") {
    return RunYulira(Options(
        "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -y -e trace=" + calls +
        " -o " + ShellQuote((trace_dir / "trace").string()) + " " + then));
  }
  std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::istringstream trace(ReadFileBytes(trace_dir / "trace"));
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    return lines;
  }
  bool InTestDirectory(const std::string& path) {
    return path.starts_with(dir.Path().string() + "/");
  }

  TempDir trace_dir;
};

TEST_F(DisplayFileSystemCalls, AFifoWithoutAReaderIsError68AtOnce) {
  ASSERT_EQ(mkfifo((dir / "board.fifo").c_str(), 0666), 0);
  const struct {
    const char* flag;
    const char* colour_path;
    const char* plain_path;
    const char* value;  // the one the reason names
  } cases[] = {{"WC", "board.fifo", "", "value 3, the colour file"},
               {"", "board.fifo", "xmas.asc", "value 3, the colour file"},
               {"", "xmas.ans", "board.fifo", "value 4, the plain file"}};
  for (const auto& c : cases) {
    Configure("Test Board BBS", c.flag, c.colour_path, c.plain_path);
    const RunResult result = RunYulira(Options());
    EXPECT_EQ(result.exit_status, 68) << c.colour_path << " " << c.plain_path;
    EXPECT_TRUE(result.output.ends_with("Error : 68 \r\n")) << result.output;
    EXPECT_EQ(result.error_output, std::string("yulira: ") + c.value +
                                       ": board.fifo: a FIFO with nobody reading it (error 68)\n");
  }
}

TEST_F(DisplayFileSystemCalls, AFifoWithAReaderGetsTheWholeFile) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ASSERT_EQ(RunYulira(Options()).exit_status, 0);
  const std::string regular = ReadFileBytes(dir / "xmas.bbs");
  ASSERT_EQ(mkfifo((dir / "board.fifo").c_str(), 0666), 0);
  // The reader is there before the run, and the file fits in the pipe, so nothing waits.
  const int reader = open((dir / "board.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Configure("Test Board BBS", "WC", "board.fifo", "");
  EXPECT_EQ(RunYulira(Options()).exit_status, 0);
  std::string received;
  char buffer[4096];
  for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, count);
  close(reader);
  EXPECT_EQ(received, regular);
}

TEST_F(DisplayFileSystemCalls, AFifoWhoseReaderIsSlowerThanThePipeStillGetsTheWholeFile) {
  // A file far larger than a pipe holds (64 KiB), and a reader that starts only once the pipe is
  // full: the run must wait for it, not give up when the pipe is full.
  const std::string board_name(300'000, 'N');
  Configure(board_name, "WC", "xmas.bbs", "");
  ASSERT_EQ(RunYulira(Options()).exit_status, 0);
  const std::string regular = ReadFileBytes(dir / "xmas.bbs");
  ASSERT_EQ(mkfifo((dir / "board.fifo").c_str(), 0666), 0);
  const int reader = open((dir / "board.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);  // from here each read waits for the writer's bytes
  std::atomic<bool> run_over = false;
  std::string received;
  const int capacity = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  bool filled = false;
  std::thread slow_reader([&] {
    // Reads only once the run has filled the pipe (or after a minute, which fails the test).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int queued = 0; !filled && std::chrono::steady_clock::now() < deadline;) {
      filled = ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity;
      if (!filled) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(reader, buffer, sizeof buffer);
      if (count > 0) {
        received.append(buffer, static_cast<size_t>(count));
      } else if (count < 0 || run_over) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no writer yet, or gone
      }
    }
  });
  Configure(board_name, "WC", "board.fifo", "");
  const RunResult result = RunYulira(Options());
  run_over = true;
  slow_reader.join();
  close(reader);
  EXPECT_TRUE(filled) << "the run never filled the pipe";
  EXPECT_EQ(result.exit_status, 0) << result.output.substr(result.output.size() - 20);
  EXPECT_EQ(received.size(), regular.size());
  EXPECT_TRUE(received == regular);
}

TEST_F(DisplayFileSystemCalls, AStopWhileAFifoWaitsForItsReaderEndsTheRunAndKeepsTheOldFile) {
  // The plain file is a FIFO whose reader has it open but reads nothing, the file far larger
  // than the pipe: the run waits in its write once the pipe is full, the ANSI file's successor
  // made. A SIGTERM then ends the run as the signal does, at once, the old ANSI file kept and
  // its successor removed; it does not wait for the reader first.
  const std::string board_name(300'000, 'N');
  Configure(board_name, "", "xmas.ans", "board.fifo");
  WriteFileBytes(dir / "xmas.ans", "old ansi");
  ASSERT_EQ(mkfifo((dir / "board.fifo").c_str(), 0666), 0);
  const int reader = open((dir / "board.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int capacity = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const TempDir run_dir;
  const fs::path pid_file = run_dir / "pid";
  const fs::path status_file = run_dir / "status";
  // timeout passes the signal on to the program and ends as the program ends.
  RunOptions options = Options();
  options.command_prefix = "exec " + options.command_prefix;
  const std::string command = "( " + YuliraCommandLine(options) + " ) >/dev/null 2>" +
                              ShellQuote((run_dir / "errors").string()) + " & echo $! > " +
                              ShellQuote(pid_file.string()) + "; wait $!; echo $? > " +
                              ShellQuote(status_file.string());
  int shell_status = -1;
  std::thread run([&] { shell_status = std::system(command.c_str()); });
  const bool full = WaitedUntil(
      [&] {
        int queued = 0;
        return ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity &&
               fs::exists(pid_file) && !ReadFileBytes(pid_file).empty();
      },
      std::chrono::seconds(60));
  EXPECT_TRUE(full) << "the run never filled the pipe";
  if (full) kill(std::stoi(ReadFileBytes(pid_file)), SIGTERM);
  const bool ended = WaitedUntil([&] { return fs::exists(status_file); }, std::chrono::seconds(20));
  EXPECT_TRUE(ended) << "the stopped run still waited for the FIFO's reader";
  // Let a run that did not stop end, so the test ends too.
  char buffer[65536];
  while (!fs::exists(status_file)) {
    if (read(reader, buffer, sizeof buffer) <= 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.join();
  close(reader);
  EXPECT_EQ(shell_status, 0);
  EXPECT_EQ(ReadFileBytes(status_file), std::to_string(128 + SIGTERM) + "\n")
      << ReadFileBytes(run_dir / "errors");
  EXPECT_EQ(File("xmas.ans"), "old ansi");
  EXPECT_EQ(Entries(), 3u);  // the configuration, the ANSI file and the FIFO
}

TEST_F(DisplayFileSystemCalls, TheAnsiFileIsClosedAndPutBeforeItsTwin) {
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  WriteFileBytes(dir / "xmas.ans", "old ansi");
  WriteFileBytes(dir / "xmas.asc", "old plain");
  ASSERT_EQ(Traced("fsync,close,renameat2").exit_status, 0);
  // Each call on a file of the run, named by the file it was made for.
  std::vector<std::string> order;
  const std::regex on_file(
      R"(^\d+\s+(fsync|close)\(\d+<[^>]*/\.xmas\.(ans|asc)\.[0-9a-f]+>\) = 0)");
  const std::regex renamed(R"(^\d+\s+renameat2\(\d+<[^>]*>, "\.xmas\.(ans|asc)\.)");
  for (const std::string& line : TraceLines()) {
    std::smatch match;
    if (std::regex_search(line, match, on_file)) {
      order.push_back(match[1].str() + " " + match[2].str());
    } else if (std::regex_search(line, match, renamed)) {
      order.push_back("rename " + match[1].str());
    }
  }
  const std::vector<std::string> expected = {"fsync ans", "close ans",  "fsync asc",
                                             "close asc", "rename ans", "rename asc"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(ReadFileBytes(dir / "xmas.ans"),
            ReadFileBytes(std::filesystem::path(GOLDEN_DIR) / "ansi-tree-17.ans"));
}

// Answers from the system that the run gets past: it tries again, takes the other way, or goes on
// without what it could not have. Each ends with the new pair in place and nothing else.
TEST_F(DisplayFileSystemCalls, AnswersTheRunGetsPastStillPutTheNewPair) {
  struct Case {
    const char* name;
    std::string strace;
  };
  std::vector<Case> cases = {
      // A write interrupted by a signal before it wrote anything is made again.
      {"interrupted write", "-e trace=write -e inject=write:error=EINTR:when=2"},
      // The old file removed by someone else between the look and the swap: the new file is
      // renamed into the empty place.
      {"old file gone at the swap", "-e trace=renameat2 -e inject=renameat2:error=ENOENT:when=1"},
      // The old file removed between the look and the open: a new file is made.
      {"old file gone at the open",
       "-P xmas.ans -e trace=openat -e inject=openat:error=ENOENT:when=1"},
  };
  // A file system without locks: the lock file made for nothing goes again, and the run takes
  // its turn by a lock file elsewhere; or, where no file system has locks, goes on without.
  // Which fcntl call takes the lock, from a traced run.
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  ASSERT_EQ(Traced("fcntl").exit_status, 0);
  int lock_call = 0;
  const std::vector<std::string> lines = TraceLines();
  for (size_t index = 0; index < lines.size() && lock_call == 0; ++index) {
    if (lines[index].find("F_SETLK, {l_type=F_WRLCK") != std::string::npos) lock_call = index + 1;
  }
  ASSERT_GT(lock_call, 0);
  const std::string no_locks =
      "-e trace=fcntl -e inject=fcntl:error=ENOLCK:when=" + std::to_string(lock_call);
  cases.push_back({"no locks in the display directory", no_locks});
  cases.push_back({"no locks anywhere", no_locks + "+"});
  for (const auto& c : cases) {
    Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    WriteFileBytes(dir / "xmas.asc", "old plain");
    const RunResult result =
        RunYulira(Options("env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o "
                          "/dev/null " +
                          c.strace + " 2>/dev/null"));
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_EQ(ReadFileBytes(dir / "xmas.ans"), Golden("ansi-tree-17.ans")) << c.name;
    EXPECT_EQ(ReadFileBytes(dir / "xmas.asc"), Golden("plain-tree-17.asc")) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              3)
        << c.name;
  }
}

TEST_F(DisplayFileSystemCalls, ATerminationSignalTheParentIgnoresStaysIgnored) {
  // Started by nohup, or by a scheduler that ignores SIGTERM: a TERM while the files are flushed
  // does not end the run.
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  const RunResult result = RunYulira(Options(
      "bash -c 'trap \"\" TERM HUP; exec \"$@\"' ignoring env "
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null -e trace=fsync "
      "-e inject=fsync:signal=TERM:when=1 2>/dev/null"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ReadFileBytes(dir / "xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(ReadFileBytes(dir / "xmas.asc"), Golden("plain-tree-17.asc"));
}

// A stop signal that arrives as the new file is made, before the run could have noted its name,
// still removes it: the run holds the signal until the name is noted.
TEST_F(DisplayFileSystemCalls, AStopAsTheNewFileIsMadeLeavesNothingBehind) {
  for (const char* flag : {"WC", ""}) {
    Configure("Test Board BBS", flag, "xmas.ans", "xmas.asc");
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    WriteFileBytes(dir / "xmas.asc", "old plain");
    // Which opening makes the first new file, from a traced run.
    ASSERT_EQ(Traced("openat").exit_status, 0) << flag;
    int creation = 0;
    int opening = 0;
    for (const std::string& line : TraceLines()) {
      if (line.find("openat(") == std::string::npos) continue;
      ++opening;
      if (line.find("O_CREAT") != std::string::npos && line.find("/.xmas.") != std::string::npos) {
        creation = opening;
        break;
      }
    }
    ASSERT_GT(creation, 0) << flag;
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    WriteFileBytes(dir / "xmas.asc", "old plain");
    // The signal is sent as that call returns, with the file made.
    const RunResult stopped = RunYulira(
        Options("env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null "
                "-e trace=openat -e inject=openat:signal=TERM:when=" +
                std::to_string(creation) + " 2>/dev/null"));
    EXPECT_NE(stopped.exit_status, 0) << flag;
    EXPECT_EQ(ReadFileBytes(dir / "xmas.ans"), "old ansi") << flag;
    EXPECT_EQ(ReadFileBytes(dir / "xmas.asc"), "old plain") << flag;
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      entries.push_back(entry.path().filename().string());
    }
    std::ranges::sort(entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"xmas.ans", "xmas.asc", "xmas.cfg"})) << flag;
  }
}

TEST_F(DisplayFileSystemCalls, AFifoNamedAsTheConfigurationIsError75AtOnce) {
  ASSERT_EQ(mkfifo((dir / "xmas.cfg").c_str(), 0666), 0);
  const RunResult result = RunYulira(Options());
  EXPECT_EQ(result.exit_status, 75);
  EXPECT_TRUE(result.output.ends_with("Error : 75 \r\n")) << result.output;
}

// The name a new file beside the display file gets is made of random digits; strace makes the
// first digits the program draws known (all zeros), so that a file can be planted there first.
// The tests' clock draws no random number, so the program's draws are told by their number.
class SuccessorNames : public DisplayFileSystemCalls {
 protected:
  void SetUp() override {
    Configure("Test Board BBS", "WC", "xmas.bbs", "");
    WriteFileBytes(dir / "xmas.bbs", "old screen");
    // Another run's new file under that name, which that run holds (so it is no leftover).
    WriteFileBytes(dir / kPlanted, "another run's");
    planted_ = HoldAsARunDoes(dir / kPlanted);
    ASSERT_GE(planted_, 0);
  }
  void TearDown() override { close(planted_); }
  // Which of the run's getrandom calls draws the first name's digits (the start-up of the C
  // library and of the sanitizers draws some of its own): the first of six bytes.
  int FirstNameDraw() {
    EXPECT_EQ(Traced("getrandom").exit_status, 0);
    WriteFileBytes(dir / "xmas.bbs", "old screen");
    int draw = 0;
    for (const std::string& line : TraceLines()) {
      if (line.find("getrandom(") == std::string::npos) continue;
      ++draw;
      if (line.find(", 6, ") != std::string::npos) return draw;
    }
    ADD_FAILURE() << "no draw of six bytes";
    return 1;
  }
  RunResult WithZeroDigits(const std::string& draws) {
    return Traced("getrandom,openat -e inject=getrandom:poke_exit=@arg1=000000000000:when=" +
                  draws);
  }
  static constexpr const char* kPlanted = ".xmas.bbs.000000000000";
  int planted_ = -1;
};

TEST_F(SuccessorNames, ATakenNameIsNeverOpenedAndAnotherIsDrawn) {
  const int first = FirstNameDraw();
  const RunResult result = WithZeroDigits(std::to_string(first));
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(dir / "xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(ReadFileBytes(dir / kPlanted), "another run's");
  int creations = 0;
  for (const std::string& line : TraceLines()) {
    if (line.find("O_CREAT") != std::string::npos &&
        line.find("\".xmas.bbs.") != std::string::npos) {
      ++creations;
    }
  }
  EXPECT_EQ(creations, 2);  // the planted name, refused, then a new one
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(SuccessorNames, WhenEveryNameDrawnIsTakenTheRunGivesUpAndTheOldFileStays) {
  const int first = FirstNameDraw();
  const RunResult result = WithZeroDigits(std::to_string(first) + "+");
  EXPECT_EQ(result.exit_status, 75);
  EXPECT_TRUE(result.output.ends_with("Error : 75 \r\n")) << result.output;
  EXPECT_EQ(ReadFileBytes(dir / "xmas.bbs"), "old screen");
  EXPECT_EQ(ReadFileBytes(dir / kPlanted), "another run's");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            3);
}

// The tests' clock keeps no descriptor, so the closed ones are the program's to fill.
TEST_F(DisplayFileSystemCalls, ClosedStandardDescriptorsNeverCarryAFileOfTheRun) {
  const struct {
    const char* flag;
    const char* closed;
  } cases[] = {
      {"WC", "<&- >&- 2>&-"}, {"", "<&- >&- 2>&-"}, {"", ">&-"}, {"", "<&-"}, {"", "2>&-"}};
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "xmas.ans");
    std::filesystem::remove(dir / "xmas.asc");
    Configure("Test Board BBS", c.flag, "xmas.ans", "xmas.asc");
    // bash closes the descriptors, then starts the program in its place.
    const RunResult result =
        Traced("open,openat,creat",
               "bash -c " + ShellQuote(std::string("exec \"$@\" ") + c.closed) + " closed");
    EXPECT_EQ(result.exit_status, 0) << c.closed;
    int opened_here = 0;
    const std::regex opened(R"(= (\d+)<([^>]*)>$)");
    for (const std::string& line : TraceLines()) {
      std::smatch match;
      if (!std::regex_search(line, match, opened) || !InTestDirectory(match[2].str())) continue;
      ++opened_here;
      EXPECT_GT(std::stoi(match[1].str()), 2) << c.closed << ": " << line;
    }
    const bool wc = *c.flag != '\0';
    EXPECT_GE(opened_here, wc ? 2 : 3) << c.closed;  // the configuration and the display files
    EXPECT_EQ(ReadFileBytes(dir / "xmas.ans"), Golden(wc ? "wc-tree-17.bbs" : "ansi-tree-17.ans"))
        << c.closed;
    if (!wc) {
      EXPECT_EQ(ReadFileBytes(dir / "xmas.asc"), Golden("plain-tree-17.asc")) << c.closed;
    }
  }
}

// The sizes of the writes that carry a file of `size` bytes through a buffer of `buffer` bytes:
// a full buffer each time it fills, the rest at the close.
std::vector<size_t> WritesThroughBuffer(size_t size, size_t buffer) {
  std::vector<size_t> writes(size / buffer, buffer);
  if (size % buffer != 0) writes.push_back(size % buffer);
  return writes;
}

TEST_F(DisplayFileSystemCalls, EachFileGoesOutInWritesOfItsBufferSize) {
  constexpr size_t kWcBuffer = 8192;
  constexpr size_t kAnsiBuffer = 4096;
  const struct {
    const char* name;
    std::string bbs_name;
    std::string flag;
  } cases[] = {
      {"WC, fits its buffer", "Test Board BBS", "WC"},
      {"WC, beyond its buffer", std::string(9000, 'W'), "WC"},
      {"WC, beyond twice its buffer", std::string(17000, 'W'), "WC"},
      {"ANSI and plain, fit their buffers", "Test Board BBS", ""},
      {"ANSI and plain, beyond their buffers", std::string(5000, 'A'), ""},
  };
  for (const auto& c : cases) {
    Configure(c.bbs_name, c.flag, "xmas.ans", "xmas.asc");
    ASSERT_EQ(Traced("write,writev,pwrite64,pwritev,pwritev2").exit_status, 0) << c.name;
    // Writes by the file they went to, whatever name it had while it was written.
    std::map<std::string, std::vector<size_t>> writes_by_file;
    const std::regex write(R"(^\d+\s+\w+\((\d+)<([^>]*)>, .* = (\d+)$)");
    for (const std::string& line : TraceLines()) {
      std::smatch match;
      if (std::regex_search(line, match, write) && InTestDirectory(match[2].str())) {
        writes_by_file[match[2].str()].push_back(std::stoul(match[3].str()));
      }
    }
    std::vector<std::vector<size_t>> seen;
    for (const auto& [file, writes] : writes_by_file) seen.push_back(writes);
    std::vector<std::vector<size_t>> expected;
    if (c.flag == "WC") {
      expected.push_back(WritesThroughBuffer(ReadFileBytes(dir / "xmas.ans").size(), kWcBuffer));
    } else {
      expected.push_back(WritesThroughBuffer(ReadFileBytes(dir / "xmas.ans").size(), kAnsiBuffer));
      expected.push_back(WritesThroughBuffer(ReadFileBytes(dir / "xmas.asc").size(), kAnsiBuffer));
    }
    // The files in the order of their sizes, whichever was written first; two of the same size
    // went through the same buffer, so what is expected of them is the same.
    const auto bytes = [](const std::vector<size_t>& writes) {
      return std::accumulate(writes.begin(), writes.end(), size_t{0});
    };
    std::ranges::sort(seen, {}, bytes);
    std::ranges::sort(expected, {}, bytes);
    EXPECT_EQ(seen, expected) << c.name;
  }
}

}  // namespace
}  // namespace yulira::testing
