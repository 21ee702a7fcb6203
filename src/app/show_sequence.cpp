#include "app/show_sequence.h"

#include <optional>
#include <string>

#include "app/error_trap.h"
#include "base/run_error.h"
#include "config/command_tail.h"
#include "console/usage_screen.h"
#include "display/screen_view.h"
#include "display/shown_file.h"
#include "platform/terminal.h"

namespace yulira {

int ShowSequence(console::Console& screen, std::string_view raw_command_tail) {
  const std::string path = config::TakeCommandTail(raw_command_tail);
  const std::optional<RunError> failure = FailureOf(path, [&] {
    if (path.empty()) {
      console::ShowUsageScreen(screen);
      return;
    }
    const std::string bytes = display::ReadShownFile(path);
    const display::GlyphForm form =
        platform::PrepareUtf8Output() ? display::GlyphForm::Utf8 : display::GlyphForm::Cp437;
    platform::WriteOutput(display::ViewOfDisplayFile(bytes, form));
  });
  if (!failure) return 0;
  return ExplainedErrorTrap(screen, *failure);
}

}  // namespace yulira
