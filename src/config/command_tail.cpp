#include "config/command_tail.h"

namespace yulira::config {

std::string CommandTail;

std::string TypedCommandTail(std::string_view raw_tail) {
  const size_t start = std::min(raw_tail.find_first_not_of(' '), raw_tail.size());
  const size_t end =
      std::min(raw_tail.find_first_of(std::string_view("\r\0", 2), start), raw_tail.size());
  return std::string(raw_tail.substr(start, end - start));
}

std::string TakeCommandTail(std::string_view raw_tail) {
  std::string tail = TypedCommandTail(raw_tail);
  for (char& byte : tail) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return tail;
}

}  // namespace yulira::config
