#include "app/show_sequence.h"

#include <optional>
#include <string>

#include "app/error_trap.h"
#include "base/run_error.h"
#include "config/command_tail.h"
#include "config/usage_screen.h"
#include "display/screen_view.h"
#include "display/shown_file.h"
#include "platform/terminal.h"

namespace yulira {

display::ViewTerminal ShowingTerminal() {
  return {platform::PrepareUtf8Output() ? display::GlyphForm::Utf8 : display::GlyphForm::Cp437,
          platform::TerminalWrapsAtFullRow()};
}

int ShowSequence(console::Console& screen, std::string_view raw_command_tail) {
  const std::string path = config::TakeCommandTail(raw_command_tail);
  std::optional<RunError> failure;
  try {
    if (path.empty()) {
      config::ShowUsageScreen(screen);
      return 0;
    }
    const std::string bytes = display::ReadShownFile(path);
    platform::WriteOutput(display::ViewOfDisplayFile(bytes, display::TellDisplayKind(path, bytes),
                                                     ShowingTerminal()));
    return 0;
  } catch (...) {
    failure = ErrorInFlight(path);
  }
  return ExplainedErrorTrap(screen, *failure);
}

}  // namespace yulira
