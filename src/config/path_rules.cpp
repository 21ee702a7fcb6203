/*
 * A configured path is judged by its bytes first, and only then is the host asked about its drive.
 * The first offending byte decides the error, and an empty path passes.
 */
#include "config/path_rules.h"

#include <cstdio>
#include <string>

#include "base/run_error.h"
#include "platform/paths.h"

namespace yulira::config {
namespace {

bool IsLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

// The cast matters where char is signed: a code page byte such as 0x81 would be negative there and
// count as a control byte.
bool IsExcluded(char byte) {
  constexpr std::string_view kExcluded = "*?\"+,;<=>[]|";
  return static_cast<unsigned char>(byte) < 0x20 || kExcluded.find(byte) != std::string_view::npos;
}

// The byte as the reason names it: a control byte by its number, any other as itself.
std::string Named(char byte) {
  if (static_cast<unsigned char>(byte) >= 0x20) return std::string("\"") + byte + "\"";
  char text[32];
  std::snprintf(text, sizeof text, "the control byte 0x%02X", static_cast<unsigned char>(byte));
  return text;
}

}  // namespace

void CheckFileName(std::string_view path, Concern concern) {
  const bool has_drive = path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
  for (size_t index = 0; index < path.size(); ++index) {
    const char byte = path[index];
    if (IsExcluded(byte)) {
      Raise(error::kBadFileName, concern, std::string(path),
            Named(byte) + " cannot be in a file name");
    }
    // "C:A.BBS" passes; "1:A.BBS" and "C:A:B" are refused.
    if (byte == ':' && !(has_drive && index == 1)) {
      Raise(error::kBadFileName, concern, std::string(path),
            "a colon stands only after a drive letter at the start");
    }
  }
  // Reached only when every byte passed, so "C:*.BBS" gives error 64 even on a host without that
  // drive.
  if (has_drive && !platform::DriveExists(path[0])) {
    Raise(error::kDeviceUnavailable, concern, std::string(path),
          platform::HostHasDrives() ? "drive " + std::string(path.substr(0, 2)) + " does not exist"
                                    : "a drive letter: this host has no drives");
  }
}

}  // namespace yulira::config
