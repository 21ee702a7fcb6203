#pragma once

#include <string_view>

namespace yulira::display {

// A display path that cannot name a file is refused before anything is looked for: empty (52),
// one that ends in a directory separator (64), or one that breaks the file name rules.
void CheckDisplayPath(std::string_view path);

}  // namespace yulira::display
