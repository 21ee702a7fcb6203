#include "console/center_text.h"

#include <algorithm>

namespace yulira::console {

std::string CenterText(std::string_view text, int width) {
  // Only blanks are trimmed; a tab counts as text.
  const auto last = text.find_last_not_of(' ');
  const std::string_view trimmed =
      last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
  const std::string_view core =
      trimmed.substr(std::min(trimmed.find_first_not_of(' '), trimmed.size()));
  const long pad = static_cast<long>(width) - static_cast<long>(core.size());
  if (pad <= 0) return std::string(core);
  return std::string(static_cast<size_t>(pad / 2), ' ') + std::string(core);
}

}  // namespace yulira::console
