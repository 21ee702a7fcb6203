#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "config/config_reader.h"
#include "display/display_choice.h"
#include "display/file_kind.h"

// The day's display screen, chosen once from the configuration and the day count: what the run
// writes and what a check of the configuration shows it would write.
namespace yulira::display {

// One display file of the screen, in the order the run creates and writes them.
struct ScreenFile {
  FileKind kind = FileKind::Wc;
  Concern concern = Concern::ColourFile;  // the value that holds its path
  std::string path;
};

struct DayScreen {
  DisplayFormat format = DisplayFormat::Wc;
  Design design = Design::Tree;
  std::string count_text;
  std::vector<ScreenFile> files;  // the WC!3.x file, or the ANSI file and then its plain twin
};

// The format by the colour code flag, the design by the parity of the count.
DayScreen PlanDayScreen(const config::ConfigRecord& record, double day_count);

// Every row of one of the screen's files, the picture's and then the footer's, with the board's
// name (already in code page 437) and the count in their places; each is written followed by
// CR LF. The run writes them, and a preview shows them.
std::vector<std::string> FileRows(const DayScreen& screen, FileKind kind,
                                  std::string_view cp437_name);

}  // namespace yulira::display
