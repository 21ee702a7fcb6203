#include "app/show_sequence.h"

#include <new>
#include <string>

#include "app/run_sequence.h"
#include "base/run_error.h"
#include "config/command_tail.h"
#include "config/usage_screen.h"
#include "display/screen_view.h"
#include "display/shown_file.h"
#include "platform/terminal.h"

namespace yulira {

int ShowSequence(console::Console& screen, std::string_view raw_command_tail) {
  const std::string path = config::TakeCommandTail(raw_command_tail);
  int error_number = 0;
  try {
    if (path.empty()) {
      config::ShowUsageScreen(screen);
      return 0;
    }
    const std::string bytes = display::ReadShownFile(path);
    const display::GlyphForm form =
        platform::PrepareUtf8Output() ? display::GlyphForm::Utf8 : display::GlyphForm::Cp437;
    platform::WriteOutput(display::ViewOfDisplayFile(bytes, form));
    return 0;
  } catch (const RunError& raised) {
    error_number = raised.Number();
  } catch (const std::bad_alloc&) {
    error_number = error::kOutOfMemory;
  }
  return ErrorTrap(screen, error_number);
}

}  // namespace yulira
