// Any bytes at all as a configuration file give four values or error 62, never anything else.
// The bytes are a real file, opened and read by the program's own configuration step, through a
// buffer made small for this build (fuzz/CMakeLists.txt) so that it is refilled in nearly every
// input, at every offset the fuzzer tries; read from memory in one piece they
// must give the same values, so a refill can neither lose, repeat nor invent a byte. Both drop a
// leading byte-order mark and read a UTF-16 file (after FF FE or FE FF) as the UTF-8 text it
// holds, so a code unit, or a pair of them, that a refill cuts in two must give the same text.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/utf8.h"
#include "config/config_reader.h"
#include "config/value_reader.h"

namespace {

// One file on a tmpfs for the whole run, in a directory of its own; each input replaces its
// bytes. Its path is opened anew for each input, as the program opens a configuration file. (A
// /proc/self/fd path would not do: the program follows links itself, and that one is magic.)
std::string& FilePath() {
  static std::string path;
  return path;
}

void RemoveFile() {
  unlink(FilePath().c_str());
  rmdir(FilePath().substr(0, FilePath().rfind('/')).c_str());
}

int MemoryFile() {
  static const int descriptor = [] {
    char directory[] = "/dev/shm/yulira-fuzz-XXXXXX";
    if (mkdtemp(directory) == nullptr) std::abort();
    FilePath() = std::string(directory) + "/xmas.cfg";
    const int opened = open(FilePath().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (opened < 0) std::abort();
    std::atexit(RemoveFile);
    return opened;
  }();
  return descriptor;
}

struct Reading {
  std::vector<std::string> values;
  int error = 0;
};

Reading ReadThroughTheFileBuffer(const uint8_t* data, size_t size) {
  const int file = MemoryFile();
  if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  Reading reading;
  try {
    const yulira::config::ConfigRecord record =
        yulira::config::ReadConfiguration(FilePath()).record;
    reading.values = {record.BbsName, record.ColourCodeFlag, record.ColourFilePath,
                      record.PlainFilePath};
  } catch (const yulira::RunError& raised) {
    reading.error = raised.Number();
  }
  return reading;
}

// The UTF-8 text the UTF-16 code units after the mark hold, in the mark's byte order: a surrogate
// without its partner is U+FFFD, and a last odd byte is no unit.
std::string Utf16Text(std::string_view bytes, bool little_endian) {
  std::string text;
  char32_t high = 0;
  const auto is_trailing = [](char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; };
  for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[at]);
    const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
    const char32_t unit = little_endian ? first | second << 8 : first << 8 | second;
    if (high != 0 && is_trailing(unit)) {
      yulira::utf8::Append(text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
      high = 0;
      continue;
    }
    if (high != 0) yulira::utf8::Append(text, 0xFFFD);
    high = 0;
    if (unit >= 0xD800 && unit < 0xDC00) {
      high = unit;
    } else {
      yulira::utf8::Append(text, is_trailing(unit) ? 0xFFFD : unit);
    }
  }
  if (high != 0) yulira::utf8::Append(text, 0xFFFD);
  return text;
}

Reading ReadFromMemory(const uint8_t* data, size_t size) {
  yulira::config::ConfigStream stream;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  stream.unread = bytes;
  if (stream.unread.starts_with("\xEF\xBB\xBF")) stream.unread.remove_prefix(3);
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const bool little_endian = bytes.front() == '\xFF';
    stream.form = little_endian ? yulira::config::TextForm::Utf16LittleEndian
                                : yulira::config::TextForm::Utf16BigEndian;
    text = Utf16Text(bytes, little_endian);
    stream.unread = text;
  }
  Reading reading;
  try {
    while (reading.values.size() < 4) yulira::config::ReadValue(stream, reading.values);
  } catch (const yulira::RunError& raised) {
    reading.error = raised.Number();
  }
  if (reading.error != 0) reading.values.clear();  // a failed read gives no record
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Reading from_file = ReadThroughTheFileBuffer(data, size);
  const bool utf16 =
      size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  if (from_file.error != 0 && from_file.error != yulira::error::kInputPastEnd &&
      !(utf16 && from_file.error == yulira::error::kPathFileAccess)) {
    std::abort();
  }
  size_t total = 0;
  for (const std::string& value : from_file.values) total += value.size();
  // A value is made of the file's own bytes; of UTF-16, of the UTF-8 its code units hold (up to
  // three bytes for each unit of two).
  if (total > (utf16 ? size / 2 * 3 : size)) std::abort();
  const Reading from_memory = ReadFromMemory(data, size);
  if (from_file.error != from_memory.error || from_file.values != from_memory.values) std::abort();
  return 0;
}
