#include "app/run_sequence.h"

#include <new>
#include <string>

#include "base/identity_strings.h"
#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/command_tail.h"
#include "config/config_reader.h"
#include "config/usage_screen.h"
#include "console/center_text.h"
#include "console/console.h"
#include "console/pc_colours.h"
#include "display/display_writer.h"
#include "platform/clock.h"

namespace yulira {
namespace {

void PrintCentered(std::string_view text) {
  console::PrintLine(console::CenterText(text, console::kCenterWidth));
}

void ShowBanner() {
  console::MoveCursor(5, 1);
  console::SetColour(console::colour::kLightRed);
  PrintCentered(std::string(identity::TitleText) + std::string(identity::VersionText));
  console::SetColour(console::colour::kGreen);
  PrintCentered(identity::NoticeText);
  PrintCentered(identity::RightsText);
  PrintCentered(identity::BoardText);
  console::SetColour(console::colour::kLightRed);
  PrintCentered(identity::ContactText);
  PrintCentered(identity::CompiledText);
}

void ShowSummary(double day_count) {
  console::MoveCursor(12, 1);
  console::SetColour(console::colour::kYellow);
  console::PrintFormattedLine("There are ### days left till Christmas.", day_count);
  console::SetColour(console::colour::kBrightWhite);
  console::PrintLine("Finished....");
}

}  // namespace

int ErrorTrap(int error_number) {
  console::SetColour(console::colour::kLightRed);
  console::PrintText("Error :");
  console::PrintNumber(static_cast<std::int16_t>(error_number));
  console::PrintLine("");
  console::SetColour(console::colour::kCyan);
  // A failed run must be visible to cron and board schedulers: the error number is the status.
  return error_number;
}

int RunSequence(std::string_view raw_command_tail, std::optional<std::string_view> sole_argument) {
  // What users and help2man ask of any program, answered before the run begins, in lines that
  // end as the host's text does. Only a sole argument spelt exactly so asks; every other command
  // line is the configuration file's path.
  if (sole_argument == "--help") {
    console::EndLinesAsTheHostDoes();
    config::ShowUsageScreen();
    return 0;
  }
  if (sole_argument == "--version") {
    console::EndLinesAsTheHostDoes();
    console::PrintLine(identity::ReleaseLine);
    return 0;
  }
  const std::string command_tail = config::TakeCommandTail(raw_command_tail);
  const std::string typed_tail = config::TypedCommandTail(raw_command_tail);
  console::ClearScreen();
  // The trap is entered after the handler, so the error is gone (and every file it abandoned
  // closed) before the run ends.
  int error_number = 0;
  try {
    ShowBanner();
    // The clock is read before the tail is looked at: a clock that cannot be read, or whose
    // date is out of range, ends even a run without an argument in error 5.
    const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
    if (command_tail.empty()) {
      config::ShowUsageScreen();
      return 0;
    }
    const config::Configuration configuration = config::ReadConfiguration(typed_tail);
    display::WriteDisplayFiles(configuration.record, day_count, configuration.file);
    ShowSummary(day_count);
    return 0;
  } catch (const RunError& raised) {
    error_number = raised.Number();
  } catch (const std::bad_alloc&) {
    // A value too large for the memory the run may have: what it had is freed by now.
    error_number = error::kOutOfMemory;
  }
  return ErrorTrap(error_number);
}

}  // namespace yulira
