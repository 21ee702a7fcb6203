#include "config/command_tail.h"

#include <algorithm>

namespace yulira::config {

namespace {

// The tail as typed: leading blanks skipped, cut at the first CR or NUL.
std::string_view TypedTail(std::string_view raw_tail) {
  const size_t start = std::min(raw_tail.find_first_not_of(' '), raw_tail.size());
  const size_t end =
      std::min(raw_tail.find_first_of(std::string_view("\r\0", 2), start), raw_tail.size());
  return raw_tail.substr(start, end - start);
}

// A path in double quotes, as Windows' shells and dialogs write one: what is inside the pair
// at the start of `typed`, and what follows the closing quote; nothing when `typed` does not
// begin with a quote that is closed.
struct QuotedStart {
  std::string_view inside;
  std::string_view after;
};
std::optional<QuotedStart> QuotedAtStart(std::string_view typed) {
  if (!typed.starts_with('"')) return std::nullopt;
  const size_t close = typed.find('"', 1);
  if (close == std::string_view::npos) return std::nullopt;
  return QuotedStart{typed.substr(1, close - 1), typed.substr(close + 1)};
}

bool IsBlanks(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

}  // namespace

std::string TakeCommandTail(std::string_view raw_tail) {
  const std::string_view typed = TypedTail(raw_tail);
  // No file name holds a double quote, so no path that works unquoted changes meaning.
  if (const auto quoted = QuotedAtStart(typed); quoted && IsBlanks(quoted->after)) {
    return std::string(quoted->inside);
  }
  return std::string(typed);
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
  // Only one separator goes; further blanks are left for TakeCommandTail.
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
  // A quoted configuration path: the day, if any, is what follows it.
  if (const auto quoted = QuotedAtStart(TypedTail(raw_tail))) {
    const size_t day = quoted->after.find_first_not_of(" \t");
    if (day == std::string_view::npos) {
      return {std::string(quoted->inside), std::nullopt, std::nullopt};
    }
    if (day > 0) return {std::string(quoted->inside), TakeCommandTail(quoted->after), std::nullopt};
  }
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
