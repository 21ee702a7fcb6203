#include "app/run_sequence.h"

#include <string>

#include "app/check_sequence.h"
#include "app/error_trap.h"
#include "app/preview_sequence.h"
#include "app/show_sequence.h"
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
#include "platform/process.h"
#include "platform/terminal.h"

namespace yulira {
namespace {

void PrintCentered(console::Console& screen, std::string_view text) {
  console::PrintLine(screen, console::CenterText(text, console::kCenterWidth));
}

void ShowBanner(console::Console& screen) {
  console::MoveCursor(screen, 5, 1);
  console::SetColour(screen, console::colour::kLightRed);
  PrintCentered(screen, std::string(identity::TitleText) + std::string(identity::VersionText));
  console::SetColour(screen, console::colour::kGreen);
  PrintCentered(screen, identity::NoticeText);
  PrintCentered(screen, identity::RightsText);
  PrintCentered(screen, identity::BoardText);
  console::SetColour(screen, console::colour::kLightRed);
  PrintCentered(screen, identity::ContactText);
  PrintCentered(screen, identity::CompiledText);
}

void ShowSummary(console::Console& screen, double day_count) {
  console::MoveCursor(screen, 12, 1);
  console::SetColour(screen, console::colour::kYellow);
  console::PrintFormattedLine(screen, "There are ### days left till Christmas.", day_count);
  console::SetColour(screen, console::colour::kBrightWhite);
  console::PrintLine(screen, "Finished....");
}

}  // namespace

int RunSequence(std::string_view raw_command_tail, std::optional<std::string_view> sole_argument) {
  // What users and help2man ask of any program, answered before the run begins, in lines that
  // end as the host's text does. Only a sole argument spelt exactly so asks, or a first word
  // "--check", "--show" or "--preview"; every other command line is the configuration file's path.
  if (sole_argument == "--help") {
    console::Console screen(console::LineEnds::Host);
    config::ShowUsageScreen(screen);
    config::ShowCommandLines(screen);
    return 0;
  }
  if (sole_argument == "--version") {
    console::Console screen(console::LineEnds::Host);
    console::PrintLine(screen, identity::ReleaseLine);
    return 0;
  }
  if (const auto checked_tail = config::CheckedCommandTail(raw_command_tail)) {
    console::Console screen(console::LineEnds::Host);
    return CheckSequence(screen, *checked_tail);
  }
  if (const auto shown_tail = config::ShownCommandTail(raw_command_tail)) {
    console::Console screen(console::LineEnds::Host);
    return ShowSequence(screen, *shown_tail);
  }
  if (const auto previewed_tail = config::PreviewedCommandTail(raw_command_tail)) {
    console::Console screen(console::LineEnds::Host);
    return PreviewSequence(screen, *previewed_tail);
  }
  const std::string command_tail = config::TakeCommandTail(raw_command_tail);
  console::Console screen(console::LineEnds::Board);
  console::ClearScreen(screen);
  // The trap is entered after the handler, so every file the error abandoned is closed before
  // the run ends.
  std::optional<RunError> failure;
  try {
    ShowBanner(screen);
    // The clock is read before the tail is looked at: a clock that cannot be read, or whose
    // date is out of range, ends even a run without an argument in error 5.
    const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
    if (command_tail.empty()) {
      config::ShowUsageScreen(screen);
      return 0;
    }
    const config::ConfigurationFile configuration = config::ReadConfiguration(command_tail);
    display::WriteDisplayFiles(configuration.record, day_count, configuration.identity);
    ShowSummary(screen, day_count);
    return 0;
  } catch (...) {
    failure = ErrorInFlight(command_tail);
  }
  const int status = ErrorTrap(screen, failure->Number());
  // The screen stays as it always was; cron's mail, the journal or a pipe also get the reason.
  if (!platform::ErrorOutputIsTerminal()) {
    platform::WriteErrorLine("yulira: " + ErrorMessage(*failure) + " (error " +
                             std::to_string(failure->Number()) + ")");
  }
  return status;
}

void EndRun(int exit_status) { platform::EndProcess(exit_status); }

}  // namespace yulira
