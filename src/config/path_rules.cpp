#include "config/path_rules.h"

#include "base/run_error.h"
#include "platform/paths.h"

namespace yulira::config {
namespace {

bool IsLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool IsExcluded(char byte) {
  constexpr std::string_view kExcluded = "*?\"+,;<=>[]|";
  return static_cast<unsigned char>(byte) < 0x20 || kExcluded.find(byte) != std::string_view::npos;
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

}  // namespace yulira::config
