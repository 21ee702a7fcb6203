#include "app/preview_sequence.h"

#include <string>
#include <utility>
#include <vector>

#include "app/inspected_files.h"
#include "app/show_sequence.h"
#include "base/run_error.h"
#include "calendar/day_count.h"
#include "calendar/given_date.h"
#include "config/command_tail.h"
#include "config/config_reader.h"
#include "console/usage_screen.h"
#include "display/board_name.h"
#include "display/day_screen.h"
#include "display/screen_view.h"
#include "platform/clock.h"
#include "platform/terminal.h"

namespace yulira {
namespace {

// A day typed where the configuration's path goes: said so, with the order that works.
[[noreturn]] void RefuseDayFirst(const std::string& day, const std::string& rest) {
  std::string reason = "the date \"";
  reason.append(day).append(
      "\" stands where the configuration's path goes: the path comes first, ");
  reason.append("then the day (--preview ").append(rest.empty() ? "config-file" : rest);
  reason.append(" ").append(day).append(")");
  Raise(error::kIllegalFunctionCall, Concern::CommandLine, {}, std::move(reason));
}

// The bytes the run would write to the colour file: the WC!3.x file or the ANSI file.
std::string ColourFileBytes(const display::DayScreen& day_screen, std::string_view bbs_name) {
  std::string bytes;
  const display::BoardName converted = display::BoardNameInCp437(bbs_name);
  for (const std::string& row : display::FileRows(day_screen, day_screen.files[0].kind,
                                                  display::Cp437Of(converted, bbs_name))) {
    bytes += row;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

void PreviewSequence(console::Console& screen, const config::PreviewTail& tail) {
  // The run's own order: the day, then the configuration, then the display files.
  if (tail.day_first) RefuseDayFirst(*tail.day_first, tail.command_tail);
  const double day_count = calendar::ComputeDayCount(
      tail.date ? calendar::ReadingOfGivenDate(*tail.date) : platform::ReadLocalClock());
  if (tail.command_tail.empty()) {
    console::ShowUsageScreen(screen);
    return;
  }
  const config::ConfigurationFile configuration = config::ReadConfiguration(tail.command_tail);
  const display::DayScreen day_screen = display::PlanDayScreen(configuration.record, day_count);
  // Raises what would keep the run from writing; the picture only where it would write.
  InspectDisplayFiles(day_screen, configuration.identity, Turns::LeftAlone);
  platform::WriteOutput(
      display::ViewOfDisplayFile(ColourFileBytes(day_screen, configuration.record.BbsName),
                                 day_screen.files.front().kind, ShowingTerminal()));
}

}  // namespace yulira
