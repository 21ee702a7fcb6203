#include "app/preview_sequence.h"

#include <string>
#include <vector>

#include "app/show_sequence.h"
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
  // The run's own order: the day, then the configuration.
  const double day_count = calendar::ComputeDayCount(
      tail.date ? calendar::ReadingOfGivenDate(*tail.date) : platform::ReadLocalClock());
  if (tail.command_tail.empty()) {
    console::ShowUsageScreen(screen);
    return;
  }
  const config::ConfigurationFile configuration = config::ReadConfiguration(tail.command_tail);
  const display::DayScreen day_screen = display::PlanDayScreen(configuration.record, day_count);
  platform::WriteOutput(
      display::ViewOfDisplayFile(ColourFileBytes(day_screen, configuration.record.BbsName),
                                 day_screen.files.front().kind, ShowingTerminal()));
}

}  // namespace yulira
