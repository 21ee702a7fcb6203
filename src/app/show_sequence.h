#pragma once

#include <string_view>

#include "console/console.h"
#include "display/screen_view.h"

namespace yulira {

// The sysop's terminal as the view needs it, made ready for UTF-8 where it takes it.
display::ViewTerminal ShowingTerminal();

// A display file shown on the sysop's terminal as the board's callers see it, its kind told
// from its name's extension or else its contents; nothing is written but to standard output.
// The tail is the raw command line after "--show", and names the file as a configuration's path
// would be (an empty one shows the usage screen). Returns 0, or the error number after the
// error report.
int ShowSequence(console::Console& screen, std::string_view raw_command_tail);

}  // namespace yulira
