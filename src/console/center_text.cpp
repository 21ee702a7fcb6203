/*
 * Centers by padding on the left only: ten characters in width 79 leave 69, so 34 blanks go before
 * them.
 */
#include "console/center_text.h"

#include <algorithm>

#include "base/ascii.h"

namespace yulira::console {

std::string CenterText(std::string_view text, int width) {
  // Only blanks are trimmed; a tab counts as text.
  const std::string_view trimmed = base::TrimTrailingBlanks(text);
  // Text of blanks alone gives npos here; the min keeps substr in range.
  const std::string_view core =
      trimmed.substr(std::min(trimmed.find_first_not_of(' '), trimmed.size()));
  const long pad = static_cast<long>(width) - static_cast<long>(core.size());
  if (pad <= 0) return std::string(core);
  return std::string(static_cast<size_t>(pad / 2), ' ') + std::string(core);
}

}  // namespace yulira::console
