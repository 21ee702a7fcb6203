#include "config/value_reader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/ascii.h"
#include "base/run_error.h"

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

// UTF-16 code units to the ASCII bytes they hold, written from `out` on (which may be where they
// are read from: each byte is written no later than it is read); returns how many. A code unit's
// first byte at the end is kept for the next read. A unit beyond ASCII becomes the byte 0x80,
// which no ASCII unit gives: the error is raised only if the reading gets there, as it would be
// wherever the blocks of the file fall.
size_t NarrowUtf16(ConfigStream& stream, std::string_view units, char* out) {
  size_t narrowed = 0;
  stream.beyond_ascii = 0;
  for (const char byte : units) {
    if (stream.odd_byte < 0) {
      stream.odd_byte = static_cast<unsigned char>(byte);
      continue;
    }
    const unsigned first = static_cast<unsigned>(stream.odd_byte);
    const unsigned second = static_cast<unsigned char>(byte);
    stream.odd_byte = -1;
    const unsigned unit =
        stream.form == TextForm::Utf16LittleEndian ? first | second << 8 : first << 8 | second;
    if (unit >= 0x80 && stream.beyond_ascii == 0) stream.beyond_ascii = unit;
    out[narrowed++] = static_cast<char>(unit >= 0x80 ? kBeyondAscii : unit);
  }
  return narrowed;
}

[[noreturn]] void RefuseBeyondAscii(const ConfigStream& stream) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(stream.beyond_ascii));
  RaiseAboutFile(stream, error::kPathFileAccess,
                 std::string("is saved as UTF-16 and holds a character beyond ASCII (") + code +
                     "), which the run cannot read: save it as UTF-8");
}

// The next block of the data into the buffer: the file's bytes, or the ASCII bytes its UTF-16
// code units hold; empty at the file's end.
std::string_view Refill(ConfigStream& stream) {
  char* buffer = stream.buffer.get();
  if (!stream.unnarrowed.empty()) {
    const std::string_view units = stream.unnarrowed;
    stream.unnarrowed = {};
    const size_t count = NarrowUtf16(stream, units, buffer);
    if (count > 0) return {buffer, count};
  }
  while (stream.bytes_read < kConfigReadLimit) {
    const size_t count = stream.file->Read(buffer, kConfigBufferSize);
    stream.bytes_read += count;
    if (stream.form == TextForm::Bytes || count == 0) return {buffer, count};
    const size_t narrowed = NarrowUtf16(stream, {buffer, count}, buffer);
    if (narrowed > 0) return {buffer, narrowed};
  }
  return {};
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
  if (stream.form != TextForm::Bytes && stream.unread.front() == kBeyondAscii) {
    RefuseBeyondAscii(stream);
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
