#include "app/show_sequence.h"

#include <string>

#include "console/usage_screen.h"
#include "display/screen_view.h"
#include "display/shown_file.h"
#include "platform/terminal.h"

namespace yulira {

display::ViewTerminal ShowingTerminal() {
  return {platform::PrepareUtf8Output() ? display::GlyphForm::Utf8 : display::GlyphForm::Cp437,
          platform::TerminalWrapsAtFullRow()};
}

void ShowSequence(console::Console& screen, const std::string& path) {
  if (path.empty()) {
    console::ShowUsageScreen(screen);
    return;
  }
  const std::string bytes = display::ReadShownFile(path);
  platform::WriteOutput(
      display::ViewOfDisplayFile(bytes, display::TellFileKind(path, bytes), ShowingTerminal()));
}

}  // namespace yulira
