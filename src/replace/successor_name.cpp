#include "replace/successor_name.h"

#include "base/ascii.h"

namespace yulira::replace {

namespace {

constexpr size_t kLongestName = 255;
// The two dots and the digits around NAME.
constexpr size_t kLongestStem = kLongestName - 2 - kSuccessorSuffixDigits;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string_view Stem(std::string_view name) {
  if (name.size() <= kLongestStem) return name;
  size_t length = kLongestStem;
  while (length > 0 && IsContinuationByte(name[length])) --length;
  return name.substr(0, length);
}

bool IsLowerHex(char byte) { return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f'); }

bool HasSuccessorForm(std::string_view entry, std::string_view name, bool ignoring_case) {
  const std::string_view stem = Stem(name);
  const size_t digits_at = stem.size() + 2;
  if (entry.size() != digits_at + kSuccessorSuffixDigits) return false;
  const std::string_view entry_stem = entry.substr(1, stem.size());
  const bool stem_fits =
      ignoring_case ? base::SameIgnoringCase(entry_stem, stem) : entry_stem == stem;
  if (entry[0] != '.' || !stem_fits || entry[digits_at - 1] != '.') return false;
  for (const char byte : entry.substr(digits_at)) {
    if (!IsLowerHex(byte)) return false;
  }
  return true;
}

}  // namespace

std::string SuccessorName(std::string_view name, std::string_view hex_digits) {
  std::string successor = ".";
  successor += Stem(name);
  successor += '.';
  successor += hex_digits;
  return successor;
}

bool IsSuccessorName(std::string_view entry, std::string_view name) {
  return HasSuccessorForm(entry, name, false);
}

bool IsSuccessorNameIgnoringCase(std::string_view entry, std::string_view name) {
  return HasSuccessorForm(entry, name, true);
}

SuccessorDigits DerivedSuccessorDigits(std::string_view name, std::uint64_t user) {
  // FNV-1a over the name, then the user: the same start for the same file and user every time.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char byte : name) hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
  return {hash ^ (user * 0x9E3779B97F4A7C15u)};
}

// splitmix64: each state gives a well-mixed value, and the state steps through every 64-bit
// number once, so the 48 bits kept repeat only by chance.
std::string NextSuccessorDigits(SuccessorDigits& digits) {
  digits.state += 0x9E3779B97F4A7C15u;
  std::uint64_t value = digits.state;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  value ^= value >> 31;
  std::string text(kSuccessorSuffixDigits, '0');
  for (size_t index = kSuccessorSuffixDigits; index-- > 0; value >>= 4) {
    text[index] = "0123456789abcdef"[value & 15];
  }
  return text;
}

}  // namespace yulira::replace
