#include "config/command_tail.h"

namespace yulira::config {

std::string CommandTail;

std::string TakeCommandTail(std::string_view raw_tail) {
  std::string tail;
  size_t position = raw_tail.find_first_not_of(' ');
  for (; position < raw_tail.size(); ++position) {
    const char byte = raw_tail[position];
    if (byte == '\r' || byte == '\0') break;
    tail += (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
  }
  return tail;
}

}  // namespace yulira::config
