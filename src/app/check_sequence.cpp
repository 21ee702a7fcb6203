#include "app/check_sequence.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/check_warnings.h"
#include "app/error_trap.h"
#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/command_tail.h"
#include "config/config_reader.h"
#include "config/usage_screen.h"
#include "config/value_text.h"
#include "console/console.h"
#include "display/day_screen.h"
#include "display/display_plan.h"
#include "platform/clock.h"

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
                     const display::PlannedFile& planned) {
  const char* what = "does not exist; would be created";
  if (planned.write == display::PlannedWrite::Replaced) what = "exists; would be replaced";
  if (planned.write == display::PlannedWrite::WrittenInPlace) {
    what = "exists; would be written in place";
  }
  console::PrintLine(
      screen, std::string(RoleOf(kind)) + ": " + planned.facts.resolved_path + " (" + what + ")");
}

// What would keep a run from its turn on each display directory now, once a directory.
void ShowTurnObstacles(console::Console& screen, const std::vector<display::PlannedFile>& planned) {
  for (size_t index = 0; index < planned.size(); ++index) {
    const platform::DisplayPathFacts& facts = planned[index].facts;
    const bool shown_before = index > 0 && planned[0].facts.directory == facts.directory;
    if (!facts.turn_obstacle.empty() && !shown_before) {
      console::PrintLine(screen, "warning: " + facts.turn_obstacle);
    }
  }
}

// Each display file, in the order and by the rules of the writer; a refusal ends the list.
void ShowPlannedFiles(console::Console& screen, const display::DayScreen& day_screen,
                      const platform::FileIdentity& config_file) {
  const std::vector<display::PlannedFile> planned =
      display::PlanDisplayFiles(day_screen.files, config_file);
  for (size_t index = 0; index < planned.size(); ++index) {
    ShowPlannedFile(screen, day_screen.files[index].kind, planned[index]);
  }
  ShowTurnObstacles(screen, planned);
}

}  // namespace

int CheckSequence(console::Console& screen, std::string_view raw_command_tail) {
  const std::string command_tail = config::TakeCommandTail(raw_command_tail);
  std::optional<RunError> failure;
  try {
    // The run's own order: the clock, then the configuration, then the display files.
    const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
    if (command_tail.empty()) {
      config::ShowUsageScreen(screen);  // what a run without a configuration shows
      return 0;
    }
    const config::ConfigurationFile configuration = ReadAndShowConfiguration(screen, command_tail);
    if (configuration.saved_as_utf16) {
      console::PrintLine(screen,
                         "warning: the configuration is saved as UTF-16: the run reads the ASCII "
                         "text it holds, and a character beyond ASCII would end it in error 75; "
                         "save it as UTF-8");
    }
    const display::DayScreen day_screen = display::PlanDayScreen(configuration.record, day_count);
    ShowChoices(screen, day_screen);
    for (const std::string& warning : CheckWarnings(configuration.record, day_screen)) {
      console::PrintLine(screen, warning);
    }
    ShowPlannedFiles(screen, day_screen, configuration.identity);
    console::PrintLine(screen, "configuration OK");
    return 0;
  } catch (...) {
    failure = ErrorInFlight(command_tail);
  }
  // The reason first, then the report a run would give.
  return ExplainedErrorTrap(screen, *failure);
}

}  // namespace yulira
