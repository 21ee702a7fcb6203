// A configuration written on Linux (LF), on a DOS board (CR LF), on an old Mac-style editor (CR)
// or by Notepad with a UTF-8 byte-order mark gives the very same display files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display_fixture.h"

namespace yulira::testing {
namespace {

class LineEnds : public DisplayDirTest {
 protected:
  void ConfigureWith(const std::string& before, const std::string& line_end,
                     const std::string& flag, const std::string& colour_path,
                     const std::string& plain_path) {
    WriteFileBytes(dir / "xmas.cfg", before + "Test Board BBS" + line_end + flag + line_end +
                                         colour_path + line_end + plain_path + line_end);
  }
  // The file's bytes, taken away for the next spelling; a file not written reads as a note.
  std::string TakeFile(const std::string& name) {
    if (!std::filesystem::exists(dir / name)) return "<not written>";
    std::string bytes = File(name);
    std::filesystem::remove(dir / name);
    return bytes;
  }
};

const struct {
  const char* name;
  const char* before;
  const char* line_end;
} kSpellings[] = {
    {"CR LF", "", "\r\n"},
    {"LF", "", "\n"},
    {"CR", "", "\r"},
    {"LF CR", "", "\n\r"},
    {"byte-order mark and CR LF", "\xEF\xBB\xBF", "\r\n"},
    {"byte-order mark and LF", "\xEF\xBB\xBF", "\n"},
};

TEST_F(LineEnds, EverySpellingOfAWcConfigurationWritesTheSameFile) {
  for (const auto& spelling : kSpellings) {
    ConfigureWith(spelling.before, spelling.line_end, "WC", "xmas.bbs", "");
    const RunResult result = Run(kTreeDay);
    EXPECT_EQ(result.exit_status, 0) << spelling.name;
    EXPECT_EQ(TakeFile("xmas.bbs"), Golden("wc-tree-17.bbs")) << spelling.name;
  }
}

TEST_F(LineEnds, EverySpellingOfAnAnsiConfigurationWritesTheSameFiles) {
  for (const auto& spelling : kSpellings) {
    ConfigureWith(spelling.before, spelling.line_end, "", "xmas.ans", "xmas.asc");
    const RunResult result = Run("2026-12-21 12:00:00");
    EXPECT_EQ(result.exit_status, 0) << spelling.name;
    EXPECT_EQ(TakeFile("xmas.ans"), Golden("ansi-greeting-4.ans")) << spelling.name;
    EXPECT_EQ(TakeFile("xmas.asc"), Golden("plain-greeting-4.asc")) << spelling.name;
    EXPECT_EQ(Entries(), 1u) << spelling.name;  // the configuration alone: nothing else written
  }
}

}  // namespace
}  // namespace yulira::testing
