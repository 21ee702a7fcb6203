#include "config/path_rules.h"

#include <vector>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/paths.h"

namespace yulira::config {
namespace {

bool IsLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool IsExcluded(char byte) {
  constexpr std::string_view kExcluded = "*?\"+,;<=>[]|";
  return static_cast<unsigned char>(byte) < 0x20 || kExcluded.find(byte) != std::string_view::npos;
}

std::vector<std::string> NormalisedComponents(std::string_view path,
                                              std::string_view current_directory) {
  std::string absolute;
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
      component += base::AsciiUpper(byte);
    }
  }
  finish();
  if (!components.empty()) {
    std::string& last = components.back();
    const auto end = last.find_last_not_of(' ');
    if (end != std::string::npos) last.erase(end + 1);
  }
  return components;
}

}  // namespace

void CheckFileName(std::string_view path) {
  const bool has_drive = path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
  for (size_t index = 0; index < path.size(); ++index) {
    const char byte = path[index];
    if (IsExcluded(byte) || (byte == ':' && !(has_drive && index == 1))) {
      Raise(error::kBadFileName);
    }
  }
  if (has_drive && !platform::DriveExists(path[0])) Raise(error::kDeviceUnavailable);
}

bool SameFileName(std::string_view first, std::string_view second,
                  std::string_view current_directory) {
  return NormalisedComponents(first, current_directory) ==
         NormalisedComponents(second, current_directory);
}

}  // namespace yulira::config
