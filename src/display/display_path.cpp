#include "display/display_path.h"

#include "base/run_error.h"
#include "config/path_rules.h"

namespace yulira::display {

void CheckDisplayPath(std::string_view path) {
  if (path.empty()) Raise(error::kBadFileNameOrNumber);
  if (path.back() == '/' || path.back() == '\\') Raise(error::kBadFileName);
  config::CheckFileName(path);
}

}  // namespace yulira::display
