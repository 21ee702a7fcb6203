#pragma once

#include "console/console.h"

namespace yulira::console {

// The screen a run without a configuration file (or with --help) shows: what the file must hold.
// Rows 2 to 16.
void ShowUsageScreen(Console& screen);

// What --help adds under the usage screen: the program's command lines. Rows 17 to 20.
void ShowCommandLines(Console& screen);

}  // namespace yulira::console
