#include "app/check_sequence.h"

#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/command_tail.h"
#include "config/config_reader.h"
#include "config/usage_screen.h"
#include "config/value_text.h"
#include "console/console.h"
#include "display/display_choice.h"
#include "display/display_plan.h"
#include "platform/clock.h"

namespace yulira {
namespace {

// Each value as read, with its number and what it is for.
void ShowValues(const std::vector<std::string>& values) {
  static constexpr const char* kLabels[] = {
      "value 1, the board's name: ", "value 2, the format:       ", "value 3, the colour file:  ",
      "value 4, the plain file:   "};
  for (size_t index = 0; index < values.size() && index < std::size(kLabels); ++index) {
    console::PrintLine(kLabels[index] + config::QuotedValueText(values[index]));
  }
}

// The configuration read by the run's own step, its values shown; when the data ends too early,
// those read before the end are shown first, then the error goes on to the report.
config::Configuration ReadAndShowConfiguration(std::string_view typed_tail) {
  std::vector<std::string> values_read;
  try {
    config::Configuration configuration = config::ReadConfiguration(typed_tail, &values_read);
    ShowValues(values_read);
    return configuration;
  } catch (const RunError&) {
    ShowValues(values_read);
    throw;
  }
}

display::DisplayFormat ShowChoices(const config::ConfigValues& record, double day_count) {
  const display::DisplayFormat format = display::ChooseDisplayFormat(record.ColourCodeFlag);
  console::PrintLine(format == display::DisplayFormat::Wc
                         ? "format: WC!3.x, one colour file (value 2 is WC)"
                         : "format: ANSI with a plain twin (value 2 is not WC)");
  const display::Design design = display::ChooseDesign(calendar::ComputeDesignParity(day_count));
  console::PrintLine(design == display::Design::Tree ? "design: tree (an odd count)"
                                                     : "design: greeting (an even count)");
  console::PrintLine("count: " + calendar::FormatCountText(day_count) +
                     " (days left till Christmas)");
  return format;
}

void ShowPlannedFile(std::string_view role, const display::PlannedFile& planned) {
  const char* what = "does not exist; would be created";
  if (planned.mode == display::WriteMode::Replaced) what = "exists; would be replaced";
  if (planned.mode == display::WriteMode::WrittenInPlace)
    what = "exists; would be written in place";
  console::PrintLine(std::string(role) + ": " + planned.facts.resolved_path + " (" + what + ")");
}

// Each display file, in the order and by the rules of the writer; a refusal ends the list.
void ShowPlannedFiles(const config::Configuration& configuration, display::DisplayFormat format) {
  const config::ConfigValues& record = configuration.record;
  const display::PlannedFile colour =
      display::PlanDisplayFile(record.ColourFilePath, configuration.file);
  ShowPlannedFile(format == display::DisplayFormat::Wc ? "WC!3.x file" : "ANSI file", colour);
  if (format == display::DisplayFormat::Wc) return;
  ShowPlannedFile("plain file", display::PlanPlainTwin(record.PlainFilePath, record.ColourFilePath,
                                                       colour, configuration.file));
}

}  // namespace

int CheckSequence(std::string_view raw_command_tail) {
  const std::string command_tail = config::TakeCommandTail(raw_command_tail);
  const std::string typed_tail = config::TypedCommandTail(raw_command_tail);
  int error_number = 0;
  try {
    // The run's own order: the clock, then the configuration, then the display files.
    const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
    if (command_tail.empty()) {
      config::ShowUsageScreen();  // what a run without a configuration shows
      return 0;
    }
    const config::Configuration configuration = ReadAndShowConfiguration(typed_tail);
    const display::DisplayFormat format = ShowChoices(configuration.record, day_count);
    ShowPlannedFiles(configuration, format);
    console::PrintLine("configuration OK");
    return 0;
  } catch (const RunError& raised) {
    error_number = raised.Number();
  } catch (const std::bad_alloc&) {
    error_number = error::kOutOfMemory;
  }
  return ErrorTrap(error_number);
}

}  // namespace yulira
