#include "app/check_sequence.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/check_warnings.h"
#include "app/error_trap.h"
#include "app/inspected_files.h"
#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/command_tail.h"
#include "config/config_reader.h"
#include "config/value_text.h"
#include "console/console.h"
#include "console/usage_screen.h"
#include "display/day_screen.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "replace/display_sequence.h"

namespace yulira {
namespace {

// Each value as read, with its number and what it is for.
void ShowValues(console::Console& screen, const std::vector<std::string>& values) {
  static constexpr const char* kLabels[] = {
      "value 1, the board's name: ", "value 2, the format:       ", "value 3, the colour file:  ",
      "value 4, the plain file:   "};
  for (size_t index = 0; index < values.size() && index < std::size(kLabels); ++index) {
    console::PrintLine(screen, kLabels[index] + config::QuotedValueText(values[index]));
  }
}

// The configuration read by the run's own step, its values shown; when the data ends too early,
// those read before the end are shown first, then the error goes on to the report.
config::ConfigurationFile ReadAndShowConfiguration(console::Console& screen,
                                                   std::string_view command_tail) {
  std::vector<std::string> values_read;
  try {
    config::ConfigurationFile configuration = config::ReadConfiguration(command_tail, &values_read);
    ShowValues(screen, values_read);
    return configuration;
  } catch (const RunError&) {
    ShowValues(screen, values_read);
    throw;
  }
}

void ShowChoices(console::Console& screen, const display::DayScreen& day_screen) {
  console::PrintLine(screen, day_screen.format == display::DisplayFormat::Wc
                                 ? "format: WC!3.x, one colour file (value 2 is WC)"
                                 : "format: ANSI with a plain twin (value 2 is not WC)");
  console::PrintLine(screen, day_screen.design == display::Design::Tree
                                 ? "design: tree (an odd count)"
                                 : "design: greeting (an even count)");
  console::PrintLine(screen, "count: " + day_screen.count_text + " (days left till Christmas)");
}

const char* RoleOf(display::FileKind kind) {
  switch (kind) {
    case display::FileKind::Wc:
      return "WC!3.x file";
    case display::FileKind::Ansi:
      return "ANSI file";
    case display::FileKind::Plain:
      break;
  }
  return "plain file";
}

void ShowPlannedFile(console::Console& screen, display::FileKind kind,
                     const replace::DisplayPlace& place, replace::WriteMode mode) {
  const char* what = "does not exist; would be created";
  if (place.is_fifo) {
    what = "a FIFO: the run writes into it and waits for a reader";
  } else if (mode != replace::WriteMode::Replace) {
    what = "exists; would be written in place";
  } else if (place.exists) {
    what = "exists; would be replaced";
  }
  // The path as found holds link targets another user may have written: shown on one line.
  const std::string shown = config::OneLineText(platform::WholePath(place.found_path));
  console::PrintLine(screen, std::string(RoleOf(kind)) + ": " + shown + " (" + what + ")");
}

// Each display file, by the run's own sequence over a host that only inspects, so that the check
// ends where the run would end and names what it would name; a refusal ends the list.
void ShowPlannedFiles(console::Console& screen, const display::DayScreen& day_screen,
                      const platform::FileIdentity& config_file) {
  const replace::OpenFiles open = InspectDisplayFiles(day_screen, config_file, Turns::LookedAt);
  for (size_t index = 0; index < day_screen.files.size(); ++index) {
    ShowPlannedFile(screen, day_screen.files[index].kind, open.places[index], open.modes[index]);
  }
  // What would keep a run from its turn, once a directory.
  for (const std::string& obstacle : open.turn_obstacles) {
    console::PrintLine(screen, "warning: " + config::OneLineText(obstacle));
  }
}

}  // namespace

void CheckSequence(console::Console& screen, const std::string& command_tail) {
  // The run's own order: the clock, then the configuration, then the display files.
  const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
  if (command_tail.empty()) {
    console::ShowUsageScreen(screen);  // what a run without a configuration shows
    return;
  }
  const config::ConfigurationFile configuration = ReadAndShowConfiguration(screen, command_tail);
  const display::DayScreen day_screen = display::PlanDayScreen(configuration.record, day_count);
  ShowChoices(screen, day_screen);
  for (const std::string& warning : CheckWarnings(configuration.record, day_screen)) {
    console::PrintLine(screen, warning);
  }
  ShowPlannedFiles(screen, day_screen, configuration.identity);
  console::PrintLine(screen, "configuration OK");
}

}  // namespace yulira
