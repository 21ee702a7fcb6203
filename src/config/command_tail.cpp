#include "config/command_tail.h"

#include <algorithm>

namespace yulira::config {

std::string TakeCommandTail(std::string_view raw_tail) {
  const size_t start = std::min(raw_tail.find_first_not_of(' '), raw_tail.size());
  const size_t end =
      std::min(raw_tail.find_first_of(std::string_view("\r\0", 2), start), raw_tail.size());
  return std::string(raw_tail.substr(start, end - start));
}

namespace {

// The rest of a command line whose first word is `word`, spelt so; nothing otherwise.
std::optional<std::string_view> TailAfterWord(std::string_view raw_tail, std::string_view word) {
  const std::string_view line =
      raw_tail.substr(std::min(raw_tail.find_first_not_of(' '), raw_tail.size()));
  if (!line.starts_with(word)) return std::nullopt;
  const std::string_view rest = line.substr(word.size());
  if (rest.empty()) return rest;
  if (rest.front() != ' ' && rest.front() != '\t') return std::nullopt;  // "--checked.cfg"
  return rest.substr(1);
}

}  // namespace

std::optional<std::string_view> TailAfterCheck(std::string_view raw_tail) {
  return TailAfterWord(raw_tail, "--check");
}

std::optional<std::string_view> TailAfterShow(std::string_view raw_tail) {
  return TailAfterWord(raw_tail, "--show");
}

std::optional<std::string_view> TailAfterPreview(std::string_view raw_tail) {
  return TailAfterWord(raw_tail, "--preview");
}

PreviewTail SplitPreviewTail(std::string_view raw_tail) {
  std::string tail = TakeCommandTail(raw_tail);
  const size_t blank = tail.find_last_of(' ');
  if (blank == std::string::npos || blank + 1 == tail.size() || tail[blank + 1] < '0' ||
      tail[blank + 1] > '9') {
    return {std::move(tail), std::nullopt};
  }
  std::string date = tail.substr(blank + 1);
  tail.erase(std::min(tail.find_last_not_of(' ', blank) + 1, blank));
  return {std::move(tail), std::move(date)};
}

}  // namespace yulira::config
