// The order of the display files' steps, over a fake host that records each verb and answers
// from facts the test sets: the refusals' order for two files, which value a two-file failure
// names, and the undo in reverse after a failure at each step.
#include "replace/display_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"

namespace yulira::replace {
namespace {

using platform::FileIdentity;
using replace::DisplayPlace;
using replace::NewFileAttempt;
using replace::WriteMode;

constexpr FileIdentity kConfiguration = {1, 7};
constexpr FileIdentity kBoardDirectory = {1, 10};
constexpr FileIdentity kOtherDirectory = {1, 5};  // comes first in the lock order

// What the fake file system holds at one display path, before the turn and as opened under it.
struct FakeFile {
  DisplayPlace found;
  std::optional<DisplayPlace> opened;  // what the open finds, when it differs from `found`
  bool may_write = true;               // the file there may be opened for writing
  NewFileAttempt successor{.made = true, .refused = false, .error_number = 0, .reason = ""};
};

FakeFile NewFile(Concern concern, const std::string& name,
                 FileIdentity directory = kBoardDirectory) {
  FakeFile file;
  file.found.concern = concern;
  file.found.found_path = name;
  file.found.name = name;
  file.found.directory = directory;
  return file;
}

FakeFile OldFile(Concern concern, const std::string& name, FileIdentity identity,
                 FileIdentity directory = kBoardDirectory) {
  FakeFile file = NewFile(concern, name, directory);
  file.found.exists = true;
  file.found.is_regular = true;
  file.found.file = identity;
  return file;
}

NewFileAttempt Refused(const std::string& directory) {
  return {.made = false,
          .refused = true,
          .error_number = 75,
          .reason = "a new file in " + directory + ": Permission denied"};
}

// Every verb it is asked, in order ("ReplaceOldFile 1"); the verbs named in `failing` raise 61.
struct FakeHost : replace::WritingHost {
  std::vector<FakeFile> files;
  std::vector<std::string> failing;
  std::vector<std::string> log;

  void Note(const std::string& verb, size_t file) {
    const std::string entry = verb + " " + std::to_string(file);
    log.push_back(entry);
    for (const std::string& failure : failing) {
      if (failure == entry)
        Raise(61, files[file].found.concern, files[file].found.found_path, verb);
    }
  }

  DisplayPlace Locate(size_t file, const replace::DisplayFileRequest&) override {
    Note("Locate", file);
    return files[file].found;
  }
  std::string TakeTurn(std::span<const size_t> group) override {
    std::string entry = "TakeTurn";
    for (const size_t file : group) entry.append(" ").append(std::to_string(file));
    log.push_back(entry);
    for (const std::string& failure : failing) {
      if (failure == entry) {
        Raise(70, files[group.front()].found.concern, files[group.front()].found.found_path,
              "another run has held the directory for 10 s");
      }
    }
    return {};
  }
  void OpenExisting(size_t file, DisplayPlace& place) override {
    Note("OpenExisting", file);
    if (files[file].opened) place = *files[file].opened;
    if (place.exists && !files[file].may_write) {
      Raise(75, place.concern, place.found_path, "Permission denied");
    }
  }
  NewFileAttempt CreateSuccessor(size_t file) override {
    Note("CreateSuccessor", file);
    return files[file].successor;
  }
  void SetWriteMode(size_t file, WriteMode mode) override {
    Note(mode == WriteMode::Replace ? "Replace" : "InPlace", file);
  }
  void WriteToSuccessor(size_t file, std::string_view) override { Note("Write", file); }
  void CloseSuccessor(size_t file) override { Note("CloseSuccessor", file); }
  void WriteInPlace(size_t file, std::string_view, WriteMode) override {
    Note("WriteInPlace", file);
  }
  void ReplaceOldFile(size_t file) override { Note("ReplaceOldFile", file); }
  void UndoReplacement(size_t file) noexcept override {
    log.push_back("UndoReplacement " + std::to_string(file));
  }
  void RemoveOldFile(size_t file) noexcept override {
    log.push_back("RemoveOldFile " + std::to_string(file));
  }
};

constexpr Concern kColour = Concern::ColourFile;
constexpr Concern kPlain = Concern::PlainFile;

// The run of the files on the fake host, bytes written to each: "" when it ends well, else the
// error as "number value path: reason" (value 3 or 4).
std::string RunOn(FakeHost& host) {
  std::vector<SequenceFile> requests;
  for (const FakeFile& file : host.files) {
    requests.push_back({file.found.found_path, file.found.concern, 4});
  }
  try {
    OpenFiles open = OpenDisplayFilesToWrite(host, requests, kConfiguration);
    for (size_t index = 0; index < requests.size(); ++index) {
      WriteToDisplayFile(host, open, index, "rows");
    }
    FinishDisplayFiles(host, open);
  } catch (const RunError& error) {
    const int value = error.Concern() == kColour ? 3 : 4;
    return std::to_string(error.Number()) + " value " + std::to_string(value) + " " + error.Path() +
           ": " + error.Reason();
  }
  return "";
}

std::vector<std::string> Logged(std::initializer_list<const char*> entries) {
  return std::vector<std::string>(entries.begin(), entries.end());
}

// The log from its first `entry` on (empty when there is none): found, not counted off.
std::vector<std::string> LogFrom(const FakeHost& host, const std::string& entry) {
  return {std::find(host.log.begin(), host.log.end(), entry), host.log.end()};
}

// The entries of the log that start with `verb`, in order.
std::vector<std::string> EntriesOf(const FakeHost& host, const std::string& verb) {
  std::vector<std::string> found;
  for (const std::string& entry : host.log) {
    if (entry.starts_with(verb + " ")) found.push_back(entry);
  }
  return found;
}

TEST(DisplaySequence, APairTakesItsStepsInTheOneOrder) {
  FakeHost host;
  host.files = {OldFile(kColour, "x.ans", {1, 30}), NewFile(kPlain, "x.asc")};
  EXPECT_EQ(RunOn(host), "");
  EXPECT_EQ(host.log,
            Logged({"Locate 0", "Locate 1", "TakeTurn 0 1", "OpenExisting 0", "OpenExisting 1",
                    "CreateSuccessor 0", "CreateSuccessor 1", "Replace 0", "Replace 1", "Write 0",
                    "Write 1", "CloseSuccessor 0", "CloseSuccessor 1", "ReplaceOldFile 0",
                    "ReplaceOldFile 1", "RemoveOldFile 0", "RemoveOldFile 1"}));
}

TEST(DisplaySequence, TurnsAreTakenOnceADirectoryInTheOneOrderOfEveryRun) {
  FakeHost host;
  host.files = {NewFile(kColour, "x.ans"), NewFile(kPlain, "x.asc", kOtherDirectory)};
  EXPECT_EQ(RunOn(host), "");
  EXPECT_EQ(EntriesOf(host, "TakeTurn"), Logged({"TakeTurn 1", "TakeTurn 0"}));
  // Both after every file is found, before any is opened.
  EXPECT_EQ(LogFrom(host, "Locate 1").at(1), "TakeTurn 1");
  EXPECT_EQ(LogFrom(host, "TakeTurn 0").at(1), "OpenExisting 0");
}

TEST(DisplaySequence, FilesWrittenInPlaceGoOutWholeAfterEverySuccessorIsClosed) {
  FakeHost host;
  FakeFile device = OldFile(kColour, "x.ans", {1, 30});
  device.found.is_regular = false;
  FakeFile kept = OldFile(kPlain, "x.asc", {1, 31});
  kept.successor = Refused("disp");
  host.files = {device, kept};
  EXPECT_EQ(RunOn(host), "");
  EXPECT_EQ(EntriesOf(host, "CreateSuccessor"), Logged({"CreateSuccessor 1"}));
  EXPECT_EQ(
      LogFrom(host, "CreateSuccessor 1"),
      Logged({"CreateSuccessor 1", "InPlace 0", "InPlace 1", "WriteInPlace 0", "WriteInPlace 1"}));
}

// Two files, more than one thing wrong: the run and a check name the file the first refusing
// step meets, whatever else is wrong, and nothing beside the display files is made.
TEST(DisplaySequence, ATwoFileFailureNamesTheFileTheFirstRefusingStepMeets) {
  FakeFile closed_directory = NewFile(kColour, "a/x.ans");
  closed_directory.successor = Refused("a");
  FakeFile read_only = OldFile(kPlain, "b/x.asc", {1, 31});
  read_only.may_write = false;
  FakeFile directory = OldFile(kPlain, "screens", {1, 40});
  directory.found.is_directory = true;
  directory.found.is_regular = false;
  FakeFile configuration = OldFile(kColour, "xmas.cfg", kConfiguration);
  FakeFile twin_by_case = NewFile(kPlain, "X.ANS");
  FakeFile plain_twin = NewFile(kPlain, "x.asc");
  // Seen as two files before the turn, one file once opened: a name pointed elsewhere.
  FakeFile repointed = OldFile(kPlain, "x.asc", {1, 31});
  repointed.opened = repointed.found;
  repointed.opened->file = FileIdentity{1, 30};
  FakeFile socket = OldFile(kPlain, "x.sock", {1, 50});
  socket.found.is_socket = true;
  socket.found.is_regular = false;
  FakeFile full_directory = NewFile(kPlain, "x.asc");
  full_directory.successor = {.made = false,
                              .refused = false,
                              .error_number = 67,
                              .reason = "a new file in .: No space left on device"};
  const struct {
    const char* name;
    std::vector<FakeFile> files;
    std::string error;
    std::string last_verb;
  } cases[] = {
      {"a closed directory, then a read-only file",
       {closed_directory, read_only},
       "75 value 4 b/x.asc: Permission denied",
       "OpenExisting 1"},
      {"a read-only file, then a closed directory",
       {OldFile(kColour, "x.ans", {1, 30}), closed_directory},
       "75 value 3 a/x.ans: a new file in a: Permission denied",
       "CreateSuccessor 1"},
      {"a closed directory twice",
       {closed_directory, NewFile(kPlain, "a/x.asc")},
       "75 value 3 a/x.ans: a new file in a: Permission denied",
       "CreateSuccessor 0"},
      {"a new file, then a directory",
       {NewFile(kColour, "x.ans"), directory},
       "75 value 4 screens: names a directory, not a file",
       "Locate 1"},
      {"the configuration, then a directory",
       {configuration, directory},
       "55 value 3 xmas.cfg: is the configuration file itself",
       "Locate 0"},
      {"one name in two cases",
       {OldFile(kColour, "x.ans", {1, 30}), twin_by_case},
       "55 value 4 X.ANS: both ANSI paths name one file",
       "Locate 1"},
      {"a name pointed at the other file after it was found",
       {OldFile(kColour, "x.ans", {1, 30}), repointed},
       "55 value 4 x.asc: both ANSI paths name one file",
       "OpenExisting 1"},
      {"a socket", {plain_twin, socket}, "68 value 4 x.sock: a socket, not a file", "Locate 1"},
      {"a full directory for the second file",
       {NewFile(kColour, "x.ans"), full_directory},
       "67 value 4 x.asc: a new file in .: No space left on device",
       "CreateSuccessor 1"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.files = c.files;
    EXPECT_EQ(RunOn(host), c.error) << c.name;
    EXPECT_EQ(host.log.back(), c.last_verb) << c.name;
  }
}

// A failure at each step of the second half: every file already renamed is put back, in
// reverse, and no old file is removed; a failure before the renames renames nothing.
TEST(DisplaySequence, AFailureAtEachStepUndoesWhatWasRenamedInReverse) {
  const struct {
    const char* failing;
    std::vector<std::string> tail;  // the log from the first close on
  } cases[] = {
      {"CloseSuccessor 1", {"CloseSuccessor 0", "CloseSuccessor 1"}},
      {"ReplaceOldFile 0", {"CloseSuccessor 0", "CloseSuccessor 1", "ReplaceOldFile 0"}},
      {"ReplaceOldFile 1",
       {"CloseSuccessor 0", "CloseSuccessor 1", "ReplaceOldFile 0", "ReplaceOldFile 1",
        "UndoReplacement 0"}},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.files = {OldFile(kColour, "x.ans", {1, 30}), OldFile(kPlain, "x.asc", {1, 31})};
    host.failing = {c.failing};
    EXPECT_NE(RunOn(host), "") << c.failing;
    EXPECT_EQ(LogFrom(host, "CloseSuccessor 0"), c.tail) << c.failing;
  }
  // Three files, the third failing: the second is put back before the first.
  FakeHost host;
  host.files = {OldFile(kColour, "x.ans", {1, 30}), OldFile(kPlain, "x.asc", {1, 31}),
                OldFile(kPlain, "y.asc", {1, 32})};
  host.failing = {"ReplaceOldFile 2"};
  EXPECT_NE(RunOn(host), "");
  EXPECT_EQ(LogFrom(host, "ReplaceOldFile 2"),
            Logged({"ReplaceOldFile 2", "UndoReplacement 1", "UndoReplacement 0"}));
}

TEST(DisplaySequence, BytesGoToTheSuccessorInBlocksOfTheBufferAndTheRestAtTheClose) {
  FakeHost host;
  host.files = {NewFile(kColour, "x.bbs")};
  std::vector<SequenceFile> requests = {{"x.bbs", kColour, 4}};
  OpenFiles open = OpenDisplayFilesToWrite(host, requests, kConfiguration);
  WriteToDisplayFile(host, open, 0, "0123456789");  // two blocks of 4, 2 bytes left
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "Write 0"), 2);
  FinishDisplayFiles(host, open);
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "Write 0"), 3);
}

// A turn that cannot be had (another run keeps it, or the lock file's name is no run's lock file)
// ends the run before any file is opened or made: in the first directory's turn, or in the
// second's after the first was taken (the host lets that one go).
TEST(DisplaySequence, ATurnRefusedEndsTheRunBeforeAnyFileIsOpened) {
  const struct {
    const char* name;
    const char* refused_turn;
    const char* error;
  } cases[] = {
      {"the only directory", "TakeTurn 0 1",
       "70 value 3 x.ans: another run has held the directory for 10 s"},
      {"the second of two directories", "TakeTurn 0",
       "70 value 3 x.ans: another run has held the directory for 10 s"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    const bool two = std::string(c.name).find("two") != std::string::npos;
    host.files = {OldFile(kColour, "x.ans", {1, 30}),
                  OldFile(kPlain, "x.asc", {1, 31}, two ? kOtherDirectory : kBoardDirectory)};
    host.failing = {c.refused_turn};
    EXPECT_EQ(RunOn(host), c.error) << c.name;
    EXPECT_EQ(host.log.back(), c.refused_turn) << c.name;
    for (const std::string& entry : host.log) {
      EXPECT_FALSE(entry.starts_with("OpenExisting") || entry.starts_with("CreateSuccessor"))
          << c.name << ": " << entry;
    }
  }
}

}  // namespace
}  // namespace yulira::replace
