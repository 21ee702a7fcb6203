#pragma once

#include <string>
#include <string_view>

namespace yulira::display {

// One row of a display file body: a fixed prefix, a variable part put in unchanged (the board's
// name or the count text), and a fixed suffix.
inline std::string Row(std::string_view prefix, std::string_view variable = {},
                       std::string_view suffix = {}) {
  std::string row(prefix);
  row += variable;
  row += suffix;
  return row;
}

}  // namespace yulira::display
