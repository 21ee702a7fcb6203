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
#include "console/center_text.h"
#include "console/console.h"
#include "console/pc_colours.h"
#include "console/usage_screen.h"
#include "display/display_writer.h"
#include "platform/clock.h"
#include "platform/error_map.h"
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

// The daily run: the banner, the day count, the configuration, the display files, the summary.
void DailyRun(console::Console& screen, const std::string& command_tail) {
  ShowBanner(screen);
  // The clock is read before the tail is looked at: a clock that cannot be read, or whose date
  // is out of range, ends even a run without an argument in error 5.
  const double day_count = calendar::ComputeDayCount(platform::ReadLocalClock());
  if (command_tail.empty()) {
    console::ShowUsageScreen(screen);
    return;
  }
  const config::ConfigurationFile configuration = config::ReadConfiguration(command_tail);
  display::WriteDisplayFiles(configuration.record, day_count, configuration.identity);
  ShowSummary(screen, day_count);
}

}  // namespace

int RunSequence(std::string_view raw_command_tail, std::optional<std::string_view> sole_argument) {
  // What users and help2man ask of any program, answered before the run begins, in lines that
  // end as the host's text does. Only a sole argument spelt exactly so asks, or a first word
  // "--check", "--show" or "--preview"; every other command line is the configuration file's path.
  if (sole_argument == "--help") {
    console::Console screen(console::LineEnds::Host);
    console::ShowUsageScreen(screen);
    console::ShowCommandLines(screen);
    return 0;
  }
  if (sole_argument == "--version") {
    console::Console screen(console::LineEnds::Host);
    console::PrintLine(screen, identity::ReleaseLine);
    return 0;
  }
  // The run, or one of the sysop's questions about it; each takes the rest of the command line
  // as the run takes its own.
  const std::optional<std::string_view> checked = config::TailAfterCheck(raw_command_tail);
  const std::optional<std::string_view> shown = config::TailAfterShow(raw_command_tail);
  const std::optional<std::string_view> previewed = config::TailAfterPreview(raw_command_tail);
  const bool question = checked || shown || previewed;
  const config::PreviewTail preview = config::SplitPreviewTail(previewed.value_or(""));
  const std::string command_tail = previewed ? preview.command_tail
                                             : config::TakeCommandTail(checked ? *checked
                                                                       : shown ? *shown
                                                                               : raw_command_tail);
  console::Console screen(question ? console::LineEnds::Host : console::LineEnds::Board);
  if (!question) console::ClearScreen(screen);
  // The one frame of every sequence: whatever stops one is the run's error, reported below.
  std::optional<RunError> failure;
  try {
    if (checked) {
      CheckSequence(screen, command_tail);
    } else if (shown) {
      ShowSequence(screen, command_tail);
    } else if (previewed) {
      PreviewSequence(screen, preview);
    } else {
      DailyRun(screen, command_tail);
    }
    return 0;
  } catch (...) {
    failure = ErrorInFlight(command_tail);
  }
  // A question's answer says why, then gives the report a run would give.
  if (question) return ExplainedErrorTrap(screen, *failure);
  const int status = ErrorTrap(screen, failure->Number());
  // The screen stays as it always was; cron's mail, the journal or a pipe also get the reason,
  // and so does a scheduled run's log on Windows, whose console nobody sees.
  const bool read_only_for_all =
      failure->Reason().ends_with(platform::ReadOnlyFileSystemText()) &&
      platform::FileSystemReadOnlyForAll(failure->Path());
  const std::string line =
      ErrorOutputLine(*failure, platform::RunsAsServiceUnit(), read_only_for_all);
  if (!platform::ErrorOutputIsTerminal()) platform::WriteErrorLine(line);
  platform::RecordUnseenErrorLine(line);
  return status;
}

void EndRun(int exit_status) { platform::EndProcess(exit_status); }

}  // namespace yulira
