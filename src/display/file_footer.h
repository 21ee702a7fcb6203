#pragma once

#include <string>
#include <vector>

#include "display/display_choice.h"
#include "display/file_kind.h"

namespace yulira::display {

// The rows after the picture that name the program: "File created by : ", the notice and the
// rights line, and the file kind's last word (the WC pause code, the ANSI reset).
std::vector<std::string> FileFooter(FileKind kind, Design design);

}  // namespace yulira::display
