#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_file.h"

namespace yulira::config {

// Large blocks, so that a huge file (a mistake, or a sparse file of NUL bytes) is read through
// in seconds; a normal configuration is still one read, and touches one page of the buffer.
// (The fuzzing build makes it small, so that short inputs cross refills.)
#ifdef YULIRA_CONFIG_BUFFER_SIZE
inline constexpr size_t kConfigBufferSize = YULIRA_CONFIG_BUFFER_SIZE;
#else
inline constexpr size_t kConfigBufferSize = 1024 * 1024;
#endif

// No real configuration comes near this: one whose four values do not end within it is refused
// as too large (7), within a second or so, rather than read for ever. A line end whose CR is the
// last byte within it still ends the fourth value.
inline constexpr size_t kConfigReadLimit = size_t{256} * 1024 * 1024;

// How the file's text is stored: as bytes, or as UTF-16 code units (Notepad's "Unicode"), which
// the stream turns into the UTF-8 text they hold.
enum class TextForm { Bytes, Utf16LittleEndian, Utf16BigEndian };

// The configuration file as one stream of bytes, read through a buffer refilled from the file
// when it is used up. The data ends at the end of the file or at the first Ctrl-Z (0x1A),
// whichever comes first.
struct ConfigStream {
  platform::InputFile* file = nullptr;  // null: the data is `unread` alone, and has no path
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kConfigBufferSize);
  std::string_view unread;
  size_t bytes_read = 0;
  bool ended = false;
  bool cut_at_limit = false;     // the data ended at the read limit, not at the file's end
  bool ended_at_ctrl_z = false;  // ... or at a Ctrl-Z byte
  bool quote_left_open = false;  // the data ended inside a quoted value
  TextForm form = TextForm::Bytes;
  std::string_view unnarrowed;  // UTF-16 bytes in the buffer, read but not yet turned into text
  std::string text;             // the UTF-8 text of the last block of UTF-16 bytes
  int odd_byte = -1;            // the first byte of a code unit that the last read cut in two
  char32_t high_surrogate = 0;  // the first of a pair of code units that the block cut in two
};

// The next byte of the data (0 to 255), or -1 when the data has ended.
int PeekByte(ConfigStream& stream);
void SkipByte(ConfigStream& stream);

// Drops a byte-order mark, as Windows editors write it, when the data begins with one; called
// once, before the first value. After a UTF-8 mark (EF BB BF) the bytes are the text; after a
// UTF-16 one (FF FE little-endian, FE FF big-endian) the code units are read as the UTF-8 text
// they hold (a surrogate without its partner as U+FFFD), so that the values are read as from a
// file saved as UTF-8.
void SkipByteOrderMark(ConfigStream& stream);

// Reads the next value by the value rules onto `values`, which holds those read before it:
// blanks skipped; a quoted value runs to the next quote (commas and line ends included, NULs
// dropped), then blanks and one comma or line end are consumed; an unquoted value runs to a
// comma or line end, drops NULs and is trimmed. A line end is CR or LF; CR LF and LF CR are one
// line end each. The errors are about the command line's file, at the stream's path, and say
// what the values read before tell: 62 when the data ends before the value begins (why four
// values were not there); 7 for a value that runs past the read limit or does not fit in the
// memory the run may have.
void ReadValue(ConfigStream& stream, std::vector<std::string>& values);

}  // namespace yulira::config
