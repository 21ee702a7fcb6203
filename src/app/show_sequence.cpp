#include "app/show_sequence.h"

#include <string>

#include "console/usage_screen.h"
#include "display/screen_view.h"
#include "display/shown_file.h"
#include "platform/terminal.h"

namespace yulira {

display::ViewTerminal ShowingTerminal() {
  const bool utf8 = platform::PrepareUtf8Output();
  // A terminal that takes code page 437 bytes is a board's kind (a BBS terminal program on the
  // sysop's ssh or telnet session), which moves on by itself once column 80 is full.
  return {utf8 ? display::GlyphForm::Utf8 : display::GlyphForm::Cp437,
          !utf8 || platform::TerminalWrapsAtFullRow()};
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
