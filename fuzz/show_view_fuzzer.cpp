// Any file shown by --show: read whole by the program's own step from a real file, whose name's
// extension (chosen by the first byte) or contents tell its kind, and turned into what the
// sysop's terminal is sent. Whatever the file holds, the terminal gets only the sequences a
// board's terminal takes (colours, cursor moves, erases), no other control byte but CR and LF,
// and, for a UTF-8 terminal, valid UTF-8; the colours are reset at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "display/screen_view.h"
#include "display/shown_file.h"

namespace {

constexpr const char* kNames[] = {"xmas.bbs", "xmas.ans", "xmas.asc", "XMAS.TXT", "xmas.scr"};

// A directory of the run's own on a tmpfs, kept in a plain array (which nothing destroys before
// the exit handler removes it); each input replaces the file's bytes.
char directory[] = "/dev/shm/yulira-fuzz-show-XXXXXX";

void RemoveDirectory() {
  for (const char* file : kNames) unlink((std::string(directory) + "/" + file).c_str());
  rmdir(directory);
}

std::string Directory() {
  static const bool made = [] {
    if (mkdtemp(directory) == nullptr) std::abort();
    std::atexit(RemoveDirectory);
    return true;
  }();
  (void)made;
  return directory;
}

std::string WrittenFile(std::string_view name, std::string_view bytes) {
  const std::string path = Directory() + "/" + std::string(name);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  close(file);
  return path;
}

// The length of the sequence at `at` if it is one a board's terminal takes, or 0.
size_t TakenSequenceLength(std::string_view view, size_t at) {
  if (at + 2 >= view.size() || view[at + 1] != '[') return 0;
  size_t end = at + 2;
  while (end < view.size() &&
         std::string_view("0123456789;").find(view[end]) != std::string_view::npos) {
    ++end;
  }
  if (end == view.size() ||
      std::string_view("mABCDHfsuJK").find(view[end]) == std::string_view::npos) {
    return 0;
  }
  return end - at + 1;
}

void CheckView(std::string_view view, bool utf8) {
  if (!view.ends_with("\x1b[0m")) std::abort();
  if (utf8 && !yulira::utf8::IsValid(view)) std::abort();
  for (size_t at = 0; at < view.size(); ++at) {
    const auto byte = static_cast<unsigned char>(view[at]);
    if (byte == 0x1B) {
      const size_t length = TakenSequenceLength(view, at);
      if (length == 0) std::abort();
      at += length - 1;
    } else if (utf8 && (byte < 0x20 || byte == 0x7F) && byte != '\r' && byte != '\n') {
      std::abort();  // a code page 437 terminal gets the file's glyph bytes as they are
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string shown = yulira::display::ReadShownFile(WrittenFile(name, bytes));
  if (shown != bytes) std::abort();
  const yulira::display::FileKind kind = yulira::display::TellFileKind(name, shown);
  for (const bool wraps : {false, true}) {
    CheckView(
        yulira::display::ViewOfDisplayFile(shown, kind, {yulira::display::GlyphForm::Utf8, wraps}),
        true);
    CheckView(
        yulira::display::ViewOfDisplayFile(shown, kind, {yulira::display::GlyphForm::Cp437, wraps}),
        false);
  }
  // A row draws no further than one column a byte.
  if (yulira::display::LastColumnOfRow(shown, kind) > static_cast<int>(shown.size()) + 80) {
    std::abort();
  }
  return 0;
}
