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

namespace {

// How a day typed after the configuration begins: a digit, or a sign typed by mistake.
bool BeginsAsADay(std::string_view word) {
  return !word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '+' || word[0] == '-');
}

// YYYY-MM-DD, in digits, as --preview asks for a day.
bool ShapedAsADay(std::string_view word) {
  if (word.size() != 10) return false;
  for (size_t at = 0; at < word.size(); ++at) {
    const bool dash = at == 4 || at == 7;
    if (dash ? word[at] != '-' : word[at] < '0' || word[at] > '9') return false;
  }
  return true;
}

}  // namespace

PreviewTail SplitPreviewTail(std::string_view raw_tail) {
  std::string tail = TakeCommandTail(raw_tail);
  const size_t blank = tail.find_last_of(' ');
  if (blank != std::string::npos && BeginsAsADay(std::string_view(tail).substr(blank + 1))) {
    std::string date = tail.substr(blank + 1);
    tail.erase(std::min(tail.find_last_not_of(' ', blank) + 1, blank));
    return {std::move(tail), std::move(date), std::nullopt};
  }
  const size_t first_end = std::min(tail.find(' '), tail.size());
  if (ShapedAsADay(std::string_view(tail).substr(0, first_end))) {
    const size_t rest = std::min(tail.find_first_not_of(' ', first_end), tail.size());
    return {tail.substr(rest), std::nullopt, tail.substr(0, first_end)};
  }
  return {std::move(tail), std::nullopt, std::nullopt};
}

}  // namespace yulira::config
