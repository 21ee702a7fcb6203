/*
 * Builds and recognises the names display files carry while being written. Both directions shorten
 * the name through the same helper, so a name cut when built still matches later.
 */
#include "platform/successor_name.h"

namespace yulira::platform {
namespace {

constexpr size_t kLongestName = 255;
// The two dots and the digits around NAME.
constexpr size_t kLongestStem = kLongestName - 2 - kSuccessorSuffixDigits;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string_view Stem(std::string_view name) {
  if (name.size() <= kLongestStem) return name;
  // The limit is 255 - 2 - 12 = 241 bytes. If a two-byte character fills bytes 240 and 241,
  // name[241] is a continuation byte and the cut moves back to 240.
  size_t length = kLongestStem;
  while (length > 0 && IsContinuationByte(name[length])) --length;
  return name.substr(0, length);
}

bool IsLowerHex(char byte) { return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f'); }

}  // namespace

std::string SuccessorName(std::string_view name, std::string_view hex_digits) {
  std::string successor = ".";
  successor += Stem(name);
  successor += '.';
  successor += hex_digits;
  return successor;
}

bool IsSuccessorName(std::string_view entry, std::string_view name) {
  const std::string_view stem = Stem(name);
  const size_t digits_at = stem.size() + 2;
  // Checked first, as it keeps the indexing below in range: a 5-byte name needs an entry of 19
  // bytes.
  if (entry.size() != digits_at + kSuccessorSuffixDigits) return false;
  if (entry[0] != '.' || entry.substr(1, stem.size()) != stem || entry[digits_at - 1] != '.') {
    return false;
  }
  for (const char byte : entry.substr(digits_at)) {
    if (!IsLowerHex(byte)) return false;
  }
  return true;
}

}  // namespace yulira::platform
