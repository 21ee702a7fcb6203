#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace yulira::config {

inline constexpr size_t kConfigBufferSize = 1024;

// The configuration file as one stream of bytes, read through a 1,024-byte buffer. The data
// ends at the end of the file or at the first Ctrl-Z (0x1A), whichever comes first.
struct ConfigStream {
  platform::InputFile* file = nullptr;  // null: the data is `unread` alone
  std::array<char, kConfigBufferSize> buffer{};
  std::string_view unread;
  bool ended = false;
};

// The next byte of the data (0 to 255), or -1 when the data has ended.
int PeekByte(ConfigStream& stream);
void SkipByte(ConfigStream& stream);

// Reads one value by the value rules: blanks skipped; a quoted value runs to the next quote
// (commas and line ends included, NULs dropped), then blanks and one comma or CR LF are
// consumed; an unquoted value runs to a comma or CR, drops line feeds and NULs and is trimmed.
// Raises 62 when the data ends before the value begins.
std::string ReadValue(ConfigStream& stream);

}  // namespace yulira::config
