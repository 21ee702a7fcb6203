/*
 * Tests how a configuration's values are split out of raw bytes. ReadValue appends to a list and
 * raises error 62 when the data ends before a value begins; the helpers call it until there are
 * four values or an error. The same table runs once from memory and once through a real file, so
 * that the limits of the file buffer cannot change a result. Two further tests cover what follows
 * a Ctrl-Z and the explanation carried by the error.
 */
#include "config/value_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/input_file.h"
#include "temp_dir.h"

namespace yulira::config {
namespace {

using namespace std::string_literals;

// Stands in the expected lists as a last element, so one comparison checks both the values read
// and the point where reading failed.
constexpr const char* kPastEnd = "<error 62>";

// Reads up to four values as the configuration step does, a byte-order mark first; a read that
// fails with 62 shows as kPastEnd and ends the list.
std::vector<std::string> ReadFourValues(ConfigStream& stream) {
  std::vector<std::string> values;
  // Has to come once, before the first value: a mark found later is data, as the cases with a
  // second mark and with a mark on the second line expect.
  SkipByteOrderMark(stream);
  try {
    while (values.size() < 4) ReadValue(stream, values);
  } catch (const RunError& raised) {
    // Another error number is spelt out, so it cannot pass for the expected end and shows up in
    // the failure message.
    values.push_back(raised.Number() == 62 ? kPastEnd
                                           : "<error " + std::to_string(raised.Number()) + ">");
  }
  return values;
}

// Sets no file on the stream, so the data ends where the unread bytes end and no refill is
// involved.
std::vector<std::string> ReadFromMemory(const std::string& data) {
  ConfigStream stream;
  stream.unread = data;
  return ReadFourValues(stream);
}

// The same data through a real file and the file buffer.
std::vector<std::string> ReadFromFile(const std::string& data) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "config", data);
  platform::InputFile file =
      platform::OpenForReading((dir / "config").string(), Concern::CommandLine);
  ConfigStream stream;
  // The stream only points to the file, which therefore has to outlive the reading.
  stream.file = &file;
  return ReadFourValues(stream);
}

struct ValueCase {
  const char* name;
  // A std::string and not a C string, because some cases contain NUL bytes, which would cut a C
  // string short.
  std::string data;
  std::vector<std::string> values;
};

// Three buffers long, so that one value has to be gathered over several refills. These strings
// stand above kCases because its initializers use them, and objects in one source file are
// initialized in order.
const std::string kLong(3 * kConfigBufferSize, 'L');
// One byte short of the buffer, so a CR or LF after it takes the last place and its partner comes
// with the next refill. The two must still count as one line end.
const std::string kFillToTheLastByte(kConfigBufferSize - 1, 'f');
// More than a whole buffer of bytes that are dropped, so the reader meets a refill with nothing
// usable in it and must not take that for the end of the data.
const std::string kNulsPastTheBuffer(kConfigBufferSize + 5000, '\0');
const std::string kMark = "\xEF\xBB\xBF";  // UTF-8's byte-order mark

// CR LF and LF CR each count as one line end, paired from the left: in "a\n\r\nb" the LF CR ends
// "a" and the remaining LF ends an empty value. A NUL between the two bytes breaks the pair.
// Unquoted values lose blanks and tabs in front but only blanks behind, so "tab\t" keeps its tab.
// A quote as the first byte may span lines; after a leading tab it ends at the next quote or the
// line end, and the rest of that line is dropped. Blanks alone make an empty value only if a line
// end follows.
const ValueCase kCases[] = {
    {"four CR LF lines", "Board\r\nWC\r\nC:\\A.BBS\r\n\r\n", {"Board", "WC", "C:\\A.BBS", ""}},
    {"fourth line without line end", "a\r\nb\r\nc\r\nd", {"a", "b", "c", "d"}},
    {"lines after the fourth ignored", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d"}},
    {"three lines", "a\r\nb\r\nc\r\n", {"a", "b", "c", kPastEnd}},
    {"fourth line of blanks without line end", "a\r\nb\r\nc\r\n   ", {"a", "b", "c", kPastEnd}},
    {"fourth line of blanks with line end", "a\r\nb\r\nc\r\n   \r\n", {"a", "b", "c", ""}},
    {"empty file", "", {kPastEnd}},
    {"comma splits the first line",
     "Joe, the Board\r\nWC\r\nx\r\ny\r\n",
     {"Joe", "the Board", "WC", "x"}},
    {"quoted name keeps its comma",
     "\"Joe, the Board\"\r\nWC\r\nx\r\ny\r\n",
     {"Joe, the Board", "WC", "x", "y"}},
    {"one line of four values", "a,b,c,d", {"a", "b", "c", "d"}},
    {"comma as the last byte", "a,b,c,", {"a", "b", "c", kPastEnd}},
    {"comma then line end gives an empty value", "a,b,c,\r\n", {"a", "b", "c", ""}},
    {"LF lines", "aa\nbb\ncc\ndd\n", {"aa", "bb", "cc", "dd"}},
    {"LF lines of a WC configuration", "Board\nWC\nx.bbs\n\n", {"Board", "WC", "x.bbs", ""}},
    {"three LF lines", "Board\nWC\nx.bbs\n", {"Board", "WC", "x.bbs", kPastEnd}},
    {"CR-only lines", "a\rb\rc\rd\r", {"a", "b", "c", "d"}},
    {"LF CR is one line end", "a\n\rb\n\rc\n\rd\n\re\n\r", {"a", "b", "c", "d"}},
    {"mixed line ends", "a\nb\r\nc\rd\n\r", {"a", "b", "c", "d"}},
    {"LF LF is two line ends", "a\n\nb\nc\n", {"a", "", "b", "c"}},
    {"CR CR is two line ends", "a\r\rb\rc\r", {"a", "", "b", "c"}},
    {"LF CR LF is two line ends", "a\n\r\nb\nc\n", {"a", "", "b", "c"}},
    {"CR LF CR is two line ends", "a\r\n\rb\rc\r", {"a", "", "b", "c"}},
    {"CR LF LF is two line ends", "a\r\n\nb\nc\n", {"a", "", "b", "c"}},
    {"blanks before an LF are trimmed", "a  \n  b \nc\nd", {"a", "b", "c", "d"}},
    {"Ctrl-Z ends the data", "a\r\nb\x1a\r\nc\r\nd\r\n", {"a", "b", kPastEnd}},
    {"Ctrl-Z in the middle of a value", "a\r\nb\r\nc\r\nde\x1ag\r\n", {"a", "b", "c", "de"}},
    {"Ctrl-Z inside quotes also ends the data",
     "\"ab\x1a"
     "cd\"\r\nx,y,z",
     {"ab", kPastEnd}},
    {"unquoted trimming",
     "  \t\t lead\r\n trail  \r\nin  ner\r\ntab\t\r\n",
     {"lead", "trail", "in  ner", "tab\t"}},
    {"tabs and blanks only give empty values", "\t \t\r\n \r\n\t\r\n\r\n", {"", "", "", ""}},
    {"NULs dropped", "a\0b\r\n\"c\0d\"\r\n\0\r\nx"s, {"ab", "cd", "", "x"}},
    {"quoted value keeps blanks", "\"  spaced  \"\r\nb\r\nc\r\nd", {"  spaced  ", "b", "c", "d"}},
    {"quoted value spans lines", "\"one\r\ntwo\"\r\nb\r\nc\r\nd", {"one\r\ntwo", "b", "c", "d"}},
    {"blanks after the closing quote, then comma", "\"a\"   ,b,c,d", {"a", "b", "c", "d"}},
    {"text after the closing quote starts the next value",
     "\"a\"xyz\r\nb\r\nc\r\n",
     {"a", "xyz", "b", "c"}},
    {"closing quote then CR alone", "\"a\"\rb\rc\rd", {"a", "b", "c", "d"}},
    {"closing quote then LF", "\"a\"\nb\nc\nd", {"a", "b", "c", "d"}},
    {"closing quote then LF CR", "\"a\"\n\rb\rc\rd", {"a", "b", "c", "d"}},
    {"closing quote then LF LF gives an empty value", "\"a\"\n\nc\nd", {"a", "", "c", "d"}},
    {"quoted value keeps its line feeds",
     "\"one\ntwo\n\r\"\nb\nc\nd",
     {"one\ntwo\n\r", "b", "c", "d"}},
    {"quoted value running to the end of the data",
     "\"open to the end\r\nb\r\n",
     {"open to the end\r\nb\r\n", kPastEnd}},
    {"empty quotes", "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n", {"", "", "", ""}},
    {"quote after leading tab: up to the next quote",
     "\t\"a b \" rest\r\nb\r\nc\r\nd",
     {"a b ", "b", "c", "d"}},
    {"quote after leading tab, unclosed", "\t\"a b\r\nb\r\nc\r\nd", {"a b", "b", "c", "d"}},
    {"quote inside an unquoted value stays",
     "ab\"cd\"\r\nb\r\nc\r\nd",
     {"ab\"cd\"", "b", "c", "d"}},
    {"bytes 0x80 to 0xFF are ordinary",
     "\xB0\xDB\xFF\r\n\x9D\r\nc\r\nd",
     {"\xB0\xDB\xFF", "\x9D", "c", "d"}},
    {"blank lines before a value are values", "\r\n\r\nx\r\ny\r\n", {"", "", "x", "y"}},
    {"value longer than the buffer", kLong + "\r\nb\r\nc\r\nd", {kLong, "b", "c", "d"}},
    {"quoted value longer than the buffer",
     "\"" + kLong + "\"\r\nb\r\nc\r\nd",
     {kLong, "b", "c", "d"}},
    {"CR LF straddles a buffer refill",
     kFillToTheLastByte + "\r\nb\r\nc\r\nd",
     {kFillToTheLastByte, "b", "c", "d"}},
    {"closing quote at the end of a buffer",
     "\"" + std::string(kConfigBufferSize - 2, 'q') + "\"\r\nb\r\nc\r\nd",
     {std::string(kConfigBufferSize - 2, 'q'), "b", "c", "d"}},
    {"Ctrl-Z right after a refill",
     std::string(kConfigBufferSize, 'z') + "\x1a,b,c,d",
     {std::string(kConfigBufferSize, 'z'), kPastEnd}},
    {"NUL bytes across a refill are dropped",
     "x" + kNulsPastTheBuffer + "y\r\nb\r\nc\r\nd",
     {"xy", "b", "c", "d"}},
    {"NUL bytes inside quotes across a refill",
     "\"x" + kNulsPastTheBuffer + "y\"\r\nb\r\nc\r\nd",
     {"xy", "b", "c", "d"}},
    {"LF CR straddles a buffer refill",
     kFillToTheLastByte + "\n\rb\nc\nd",
     {kFillToTheLastByte, "b", "c", "d"}},
    {"NUL bytes between LF and CR make two line ends",
     "a\n" + kNulsPastTheBuffer + "\rb\r\nc\r\nd\r\ne",
     {"a", "", "b", "c"}},
    {"NUL bytes between CR and LF make two line ends",
     "a\r" + kNulsPastTheBuffer + "\nb\r\nc\r\nd\r\ne",
     {"a", "", "b", "c"}},
    {"byte-order mark before CR LF lines",
     kMark + "Board\r\nWC\r\nx\r\n\r\n",
     {"Board", "WC", "x", ""}},
    {"byte-order mark before LF lines", kMark + "a\nb\nc\nd", {"a", "b", "c", "d"}},
    {"byte-order mark before a quoted value",
     kMark + "\"Joe, the Board\"\nWC\nx\n\n",
     {"Joe, the Board", "WC", "x", ""}},
    {"byte-order mark alone", kMark, {kPastEnd}},
    {"only the first of two byte-order marks is dropped",
     kMark + kMark + "a\nb\nc\nd",
     {kMark + "a", "b", "c", "d"}},
    {"byte-order mark after a blank is kept",
     " " + kMark + "a\nb\nc\nd",
     {kMark + "a", "b", "c", "d"}},
    {"byte-order mark on the second line is kept",
     "a\n" + kMark + "b\nc\nd",
     {"a", kMark + "b", "c", "d"}},
    {"a part of a byte-order mark is kept",
     kMark.substr(0, 2) + "a\nb\nc\nd",
     {kMark.substr(0, 2) + "a", "b", "c", "d"}},
};

// When only the line marked "(file)" fails, the fault lies in refilling the buffer and not in the
// rules for values.
TEST(ValueRules, EveryCaseInMemoryAndThroughTheFileBuffer) {
  for (const auto& c : kCases) {
    EXPECT_EQ(ReadFromMemory(c.data), c.values) << c.name;
    EXPECT_EQ(ReadFromFile(c.data), c.values) << c.name << " (file)";
  }
}

// The Ctrl-Z ends "a" as the end of the data would, without an error, although a "b" is already
// waiting in memory. Peeking twice checks that the end is lasting and that the first look does not
// step over the Ctrl-Z.
TEST(ValueRules, NothingAfterCtrlZIsReadEvenWhenMoreDataFollows) {
  ConfigStream stream;
  const std::string data =
      "a\x1a"
      "b";
  stream.unread = data;
  std::vector<std::string> values;
  ReadValue(stream, values);
  EXPECT_EQ(values, std::vector<std::string>{"a"});
  EXPECT_EQ(PeekByte(stream), -1);
  EXPECT_EQ(PeekByte(stream), -1);
}

// The reader raises the final error itself: about the command line's file, at its path, with
// what the values read before it tell.
TEST(ValueRules, AnEndTooEarlyIsExplainedFromTheValuesReadBefore) {
  // The reason depends on what was read. With "Board", "wc" and "x.bbs" the format is known, in
  // either case of letters, so the missing empty fourth line is named instead of the general list
  // of four. The open quote swallows the rest of the file as value 2, so it is the third read that
  // fails, and the reason points back to the quote.
  const struct {
    const char* name;
    std::string data;
    std::string reason;
  } cases[] = {
      {"empty", "",
       "the file ends after 0 values; it needs four: the board's name, the format, "
       "the colour file, the plain file"},
      {"one value", "Board\r\n",
       "the file ends after 1 value; it needs four: the board's name, "
       "the format, the colour file, the plain file"},
      {"a WC!3.x file without its empty fourth line", "Board\r\nwc\r\nx.bbs\r\n",
       "the file ends after 3 values; a WC!3.x configuration needs an empty fourth line"},
      {"a Ctrl-Z", "Board\r\n\x1a\r\nx\r\n",
       "the data ends at a Ctrl-Z byte after 1 value; it "
       "needs four: the board's name, the format, the "
       "colour file, the plain file"},
      {"an open quote", "Board\r\n\"WC\r\nx\r\n",
       "the file ends after 2 values; value 2 opens a double quote that nothing closes"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    // The cases share one directory and one name, so each writes its data over that of the case
    // before.
    testing::WriteFileBytes(dir / "config", c.data);
    platform::InputFile file =
        platform::OpenForReading((dir / "config").string(), Concern::CommandLine);
    ConfigStream stream;
    stream.file = &file;
    // Declared outside the try and handed to every read, since the reader counts and inspects the
    // earlier values to word its reason.
    std::vector<std::string> values;
    try {
      while (values.size() < 4) ReadValue(stream, values);
      // Reached only if no read raised an error; without it such a case would pass unnoticed.
      ADD_FAILURE() << c.name << ": four values read";
    } catch (const RunError& raised) {
      EXPECT_EQ(raised.Number(), 62) << c.name;
      EXPECT_EQ(raised.Concern(), Concern::CommandLine) << c.name;
      EXPECT_EQ(raised.Path(), file.Path()) << c.name;
      EXPECT_EQ(raised.Reason(), c.reason) << c.name;
    }
  }
}

}  // namespace
}  // namespace yulira::config
