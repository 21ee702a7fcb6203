#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The rows of a body, each moved in: a list in braces would copy every row, and a row holding a
// huge board name would be in memory twice.
template <typename... Strings>
requires(std::same_as<Strings, std::string>&&...) std::vector<std::string> Rows(Strings&&... rows) {
  std::vector<std::string> body;
  body.reserve(sizeof...(rows));
  (body.push_back(std::move(rows)), ...);
  return body;
}

}  // namespace yulira::display
