/*
 * Reduces each path to a list of upper-cased components and compares the lists, as text alone:
 * links are not followed and ".." stays an ordinary component.
 */
#include "display/same_file_name.h"

#include <vector>

namespace yulira::display {
namespace {

std::vector<std::string> NormalisedComponents(std::string_view path,
                                              std::string_view current_directory) {
  std::string absolute;
  // An empty path counts as relative and so names the current directory itself.
  if (path.empty() || (path.front() != '/' && path.front() != '\\')) {
    absolute = std::string(current_directory) + "/";
  }
  absolute += path;
  std::vector<std::string> components;
  std::string component;
  auto finish = [&] {
    if (!component.empty() && component != ".") components.push_back(component);
    component.clear();
  };
  for (const char byte : absolute) {
    if (byte == '/' || byte == '\\') {
      finish();
    } else {
      // Only ASCII letters fold; other bytes must match exactly.
      component += (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
    }
  }
  // The last name has no separator after it to finish it.
  finish();
  if (!components.empty()) {
    std::string& last = components.back();
    const auto end = last.find_last_not_of(' ');
    // A last name of nothing but blanks is kept whole.
    if (end != std::string::npos) last.erase(end + 1);
  }
  return components;
}

}  // namespace

bool SameFileName(std::string_view first, std::string_view second,
                  std::string_view current_directory) {
  return NormalisedComponents(first, current_directory) ==
         NormalisedComponents(second, current_directory);
}

}  // namespace yulira::display
