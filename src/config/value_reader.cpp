#include "config/value_reader.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/run_error.h"
#include "base/utf8.h"

namespace yulira::config {
namespace {

constexpr int kEndOfData = -1;
constexpr char kCtrlZ = '\x1a';

// Drops a run of NUL bytes at once, as far as the buffer holds them: a block at a time, so that
// a sparse file of gigabytes goes by at the speed of memory.
void SkipNulBytes(ConfigStream& stream) {
  static constexpr char kZeros[4096] = {};
  std::string_view& unread = stream.unread;
  while (unread.size() >= sizeof kZeros && std::memcmp(unread.data(), kZeros, sizeof kZeros) == 0) {
    unread.remove_prefix(sizeof kZeros);
  }
  const size_t count = unread.find_first_not_of('\0');
  unread.remove_prefix(count == std::string_view::npos ? unread.size() : count);
}

// Every error of the reader is about the command line's file, by the path it was found at.
[[noreturn]] void RaiseAboutFile(const ConfigStream& stream, int number, std::string reason) {
  Raise(number, Concern::CommandLine, stream.file != nullptr ? stream.file->Path() : "",
        std::move(reason));
}

// Why four values were not there, from those that were and how the data ended: a quote that
// nothing closes takes the rest of the file into one value; a Ctrl-Z ends the data before the
// file's end; a WC!3.x configuration's fourth line is empty, and editors drop an empty last line.
std::string EndedEarlyReason(const ConfigStream& stream, const std::vector<std::string>& values) {
  std::string reason = std::string(stream.ended_at_ctrl_z ? "the data ends at a Ctrl-Z byte after "
                                                          : "the file ends after ") +
                       std::to_string(values.size()) + (values.size() == 1 ? " value" : " values");
  if (stream.quote_left_open) {
    return reason + "; value " + std::to_string(values.size()) +
           " opens a double quote that nothing closes";
  }
  if (values.size() == 3 && base::AsciiUpper(values[1]) == "WC") {
    return reason + "; a WC!3.x configuration needs an empty fourth line";
  }
  return reason + "; it needs four: the board's name, the format, the colour file, the plain file";
}

// A value whose bytes ran to the read limit is not one the file holds whole: too large.
void RefuseValueCutAtTheLimit(const ConfigStream& stream) {
  if (stream.cut_at_limit) {
    RaiseAboutFile(stream, error::kOutOfMemory,
                   "a value runs past the first " + std::to_string(kConfigReadLimit >> 20) +
                       " MiB, more than the run reads");
  }
}

// A quoted value: every byte up to the closing quote or the end of the data, NULs dropped.
std::string ReadQuotedBytes(ConfigStream& stream) {
  std::string value;
  int byte = PeekByte(stream);
  for (; byte != kEndOfData && byte != '"'; byte = PeekByte(stream)) {
    if (byte == '\0') {
      SkipNulBytes(stream);
      continue;
    }
    value += static_cast<char>(byte);
    SkipByte(stream);
  }
  if (byte == kEndOfData) {
    RefuseValueCutAtTheLimit(stream);
    stream.quote_left_open = true;
  }
  if (PeekByte(stream) == '"') SkipByte(stream);
  return value;
}

bool IsLineEnd(int byte) { return byte == '\r' || byte == '\n'; }

// A line end already taken is one byte, CR or LF; the other one right after it belongs to it,
// so CR LF (DOS) and LF CR are one line end each, as LF (Linux) and CR alone are.
void SkipPartnerOfLineEnd(ConfigStream& stream, int line_end) {
  const int partner = line_end == '\r' ? '\n' : '\r';
  if (PeekByte(stream) == partner) SkipByte(stream);
}

std::string ReadQuotedValue(ConfigStream& stream) {
  SkipByte(stream);  // the opening quote
  std::string value = ReadQuotedBytes(stream);
  while (PeekByte(stream) == ' ') SkipByte(stream);
  const int next = PeekByte(stream);
  if (next == ',') {
    SkipByte(stream);
  } else if (IsLineEnd(next)) {
    SkipByte(stream);
    SkipPartnerOfLineEnd(stream, next);
  }
  return value;
}

std::string TrimUnquoted(const std::string& collected) {
  const size_t start = collected.find_first_not_of("\t ");
  if (start == std::string::npos) return {};
  if (collected[start] == '"') {
    const size_t close = collected.find('"', start + 1);
    return collected.substr(start + 1,
                            close == std::string::npos ? std::string::npos : close - start - 1);
  }
  return std::string(base::TrimTrailingBlanks(std::string_view(collected).substr(start)));
}

std::string ReadUnquotedValue(ConfigStream& stream) {
  std::string collected;
  int byte = PeekByte(stream);
  for (; byte != kEndOfData; byte = PeekByte(stream)) {
    if (byte == '\0') {
      SkipNulBytes(stream);
      continue;
    }
    SkipByte(stream);
    if (byte == ',') break;
    if (IsLineEnd(byte)) {
      SkipPartnerOfLineEnd(stream, byte);
      break;
    }
    collected += static_cast<char>(byte);
  }
  if (byte == kEndOfData) RefuseValueCutAtTheLimit(stream);
  return TrimUnquoted(collected);
}

constexpr char32_t kReplacement = 0xFFFD;  // what a surrogate without its partner becomes

// UTF-16 code units to the UTF-8 text they hold, onto the stream's text. A code unit's first
// byte at the end of `units`, or a first surrogate, waits for the next block.
void NarrowUtf16(ConfigStream& stream, std::string_view units) {
  for (const char byte : units) {
    if (stream.odd_byte < 0) {
      stream.odd_byte = static_cast<unsigned char>(byte);
      continue;
    }
    const unsigned first = static_cast<unsigned>(stream.odd_byte);
    const unsigned second = static_cast<unsigned char>(byte);
    stream.odd_byte = -1;
    const char32_t unit =
        stream.form == TextForm::Utf16LittleEndian ? first | second << 8 : first << 8 | second;
    const bool leading = unit >= 0xD800 && unit < 0xDC00;
    const bool trailing = unit >= 0xDC00 && unit < 0xE000;
    if (stream.high_surrogate != 0) {
      const char32_t high = std::exchange(stream.high_surrogate, 0);
      if (trailing) {
        utf8::Append(stream.text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      utf8::Append(stream.text, kReplacement);
    }
    if (leading) {
      stream.high_surrogate = unit;
    } else {
      utf8::Append(stream.text, trailing ? kReplacement : unit);
    }
  }
}

// The next block of the data: the file's bytes in the buffer, or the UTF-8 text its UTF-16
// code units hold; empty at the file's end.
std::string_view Refill(ConfigStream& stream) {
  char* buffer = stream.buffer.get();
  if (stream.form == TextForm::Bytes) {
    if (stream.bytes_read >= kConfigReadLimit) return {};
    const size_t count = stream.file->Read(buffer, kConfigBufferSize);
    stream.bytes_read += count;
    return {buffer, count};
  }
  stream.text.clear();
  NarrowUtf16(stream, std::exchange(stream.unnarrowed, {}));
  while (stream.text.empty() && stream.bytes_read < kConfigReadLimit) {
    const size_t count = stream.file->Read(buffer, kConfigBufferSize);
    stream.bytes_read += count;
    if (count == 0) {
      // A surrogate left without its partner at the end is a character the file does not hold.
      if (std::exchange(stream.high_surrogate, 0) != 0) utf8::Append(stream.text, kReplacement);
      break;
    }
    NarrowUtf16(stream, {buffer, count});
  }
  return stream.text;
}

}  // namespace

void SkipByteOrderMark(ConfigStream& stream) {
  // The first refill holds the file's first bytes (a regular file is read in full blocks), so
  // the mark is seen whole there.
  static_assert(kConfigBufferSize >= 3);
  constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
  if (PeekByte(stream) == kEndOfData) return;
  if (stream.unread.starts_with(kUtf8ByteOrderMark)) {
    stream.unread.remove_prefix(kUtf8ByteOrderMark.size());
  } else if (stream.unread.starts_with("\xFF\xFE") || stream.unread.starts_with("\xFE\xFF")) {
    stream.form =
        stream.unread.front() == '\xFF' ? TextForm::Utf16LittleEndian : TextForm::Utf16BigEndian;
    stream.unnarrowed = stream.unread.substr(2);
    stream.unread = {};
  }
}

int PeekByte(ConfigStream& stream) {
  if (stream.ended) return kEndOfData;
  if (stream.unread.empty() && stream.file != nullptr) {
    // A file that another program keeps growing, or a huge sparse one, must not hold the run:
    // the data ends at the limit, and a value not whole by then is refused.
    if (stream.bytes_read >= kConfigReadLimit && stream.unnarrowed.empty()) {
      stream.ended = true;
      stream.cut_at_limit = true;
      return kEndOfData;
    }
    stream.unread = Refill(stream);
    if (stream.unread.empty() && stream.bytes_read >= kConfigReadLimit) {
      stream.ended = true;
      stream.cut_at_limit = true;
      return kEndOfData;
    }
  }
  if (stream.unread.empty() || stream.unread.front() == kCtrlZ) {
    stream.ended = true;  // nothing after the end or a Ctrl-Z is read
    stream.ended_at_ctrl_z = !stream.unread.empty();
    return kEndOfData;
  }
  return static_cast<unsigned char>(stream.unread.front());
}

void SkipByte(ConfigStream& stream) {
  if (PeekByte(stream) != kEndOfData) stream.unread.remove_prefix(1);
}

void ReadValue(ConfigStream& stream, std::vector<std::string>& values) {
  while (PeekByte(stream) == ' ') SkipByte(stream);
  const int first = PeekByte(stream);
  if (first == kEndOfData && stream.cut_at_limit) {
    RaiseAboutFile(stream, error::kOutOfMemory,
                   "the four values do not end within the first " +
                       std::to_string(kConfigReadLimit >> 20) + " MiB, as far as the run reads");
  }
  if (first == kEndOfData) {
    RaiseAboutFile(stream, error::kInputPastEnd, EndedEarlyReason(stream, values));
  }
  try {
    values.push_back(first == '"' ? ReadQuotedValue(stream) : ReadUnquotedValue(stream));
  } catch (const std::bad_alloc&) {
    // Where the memory ran out is known only here; what the value had taken is freed by now.
    RaiseAboutFile(stream, error::kOutOfMemory,
                   "value " + std::to_string(values.size() + 1) +
                       " is too large for the memory the run may have");
  }
}

}  // namespace yulira::config
