#pragma once

#include <string>

#include "console/console.h"
#include "display/screen_view.h"

namespace yulira {

// The sysop's terminal as the view needs it, made ready for UTF-8 where it takes it; one that
// does not is taken to move on by itself after a full row, as a board's terminal does.
display::ViewTerminal ShowingTerminal();

// A display file shown on the sysop's terminal as the board's callers see it, its kind told
// from its first bytes or else its name's extension (TellFileKind); nothing is written but to
// standard output. `path` is the command line after "--show", taken as a configuration's path would
// be (an empty one shows the usage screen). Raises what stops it, for the one frame's report.
void ShowSequence(console::Console& screen, const std::string& path);

}  // namespace yulira
