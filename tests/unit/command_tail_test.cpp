/*
 * Checks how the raw text after a program's name is taken apart, in three tables of inputs and
 * expected parts. TakeCommandTail yields the configuration's path, TailAfterCheck tells whether a
 * check was asked for and what follows the word, and SplitPreviewTail separates a path from a day.
 * The tests share no state, and each failure prints its row's name.
 */
#include "config/command_tail.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace yulira::config {
namespace {

// Only spaces are skipped at the front, so "  \t x" keeps its tab and gives "\t x". A carriage
// return or NUL ends the text, while a line feed stays in it. Quotes come off only when the pair
// encloses everything but the blanks around it: blanks inside the pair are kept, and text after
// the closing quote leaves the whole as typed.
TEST(TakeCommandTail, KeepsTheSpellingTypedAfterLeadingBlanks) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    // A std::string rather than a pointer, so that the row with a NUL in the middle carries the
    // bytes after it too.
    std::string raw;
    std::string expected;
  } cases[] = {
      {"nothing", "", ""},
      {"blanks only", "    ", ""},
      {"leading blanks skipped", "   xmas.cfg", "xmas.cfg"},
      {"leading tab kept", "\txmas.cfg", "\txmas.cfg"},
      {"blanks then tab", "  \t x", "\t x"},
      {"letter case kept", "/srv/bbs/Xmas.cfg", "/srv/bbs/Xmas.cfg"},
      {"trailing blanks kept", "a.cfg  ", "a.cfg  "},
      {"cut at carriage return", "a.cfg\rb", "a.cfg"},
      {"cut at NUL", "a.cfg\0b"s, "a.cfg"},
      {"bytes 0x80 to 0xFF unchanged",
       "\x80\xE4\xFF"
       "a",
       "\x80\xE4\xFF"
       "a"},
      {"digits and punctuation unchanged", "c:\\wc\\x-1_{}.cfg", "c:\\wc\\x-1_{}.cfg"},
      {"line feed kept", "a\nb", "a\nb"},
      // As cmd's completion, Explorer's "Copy as path" and Task Scheduler write a path.
      {"a quoted path", "\"C:\\WC\\XMAS.CFG\"", "C:\\WC\\XMAS.CFG"},
      {"a quoted path with blanks", "  \"C:\\My Board\\x.cfg \"  \t", "C:\\My Board\\x.cfg "},
      {"an empty pair", "\"\"", ""},
      {"a quote that nothing closes stays", "\"x.cfg", "\"x.cfg"},
      {"text after the closing quote: as typed", "\"C:\\WC\"\\x.cfg", "\"C:\\WC\"\\x.cfg"},
      {"a quote inside: as typed", "x\"y\".cfg", "x\"y\".cfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(TakeCommandTail(c.raw), c.expected) << c.name;
}

// The word must match in case and end at a blank, a tab or the end of the text. One separator goes
// with it and the rest is left alone: "  --check  my board.cfg " gives " my board.cfg ", with its
// second blank still in front.
TEST(TailAfterCheck, OnlyAFirstWordSpeltSoAsksForACheck) {
  const struct {
    const char* name;
    std::string raw;
    // No value means that no check was asked for; an empty string means that it was, with no path
    // given.
    std::optional<std::string> rest;
  } cases[] = {
      {"the word and a path", "--check xmas.cfg", "xmas.cfg"},
      {"blanks before and in the path", "  --check  my board.cfg ", " my board.cfg "},
      {"a tab after the word", "--check\txmas.cfg", "xmas.cfg"},
      {"the word alone", "--check", ""},
      {"the word and a blank", "--check ", ""},
      {"a DOS path", "--check C:\\WC\\XMAS.CFG", "C:\\WC\\XMAS.CFG"},
      {"a path only", "xmas.cfg", std::nullopt},
      {"nothing", "", std::nullopt},
      {"in capitals", "--CHECK xmas.cfg", std::nullopt},
      {"a longer word", "--checked.cfg", std::nullopt},
      {"a path first", "xmas.cfg --check", std::nullopt},
      {"a path that begins so", "./--check x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto rest = TailAfterCheck(c.raw);
    // A tail that is present is copied into a std::string, so that both sides compare as the same
    // optional type and an absent tail stays distinct from an empty one.
    EXPECT_EQ(rest ? std::optional<std::string>(*rest) : std::nullopt, c.rest) << c.name;
  }
}

// What follows "--preview": the configuration, and a last word that begins with a digit as the
// day.
TEST(SplitPreviewTail, TheLastWordIsTheDayWhenItBeginsAsADay) {
  // A sign before the digit counts as well, as in "+2027-12-24". The last word needs only to begin
  // like a day, but "2026" in front of "board.cfg" is not enough to be taken as a day typed first.
  // Quotes shield their content: "x 2026-12-24" in quotes is all path.
  const struct {
    const char* name;
    std::string raw;
    // Blanks between the path and a day belong to neither, but a blank at the end with no day
    // after it stays in the path.
    std::string command_tail;
    // The day as typed, not validated here: "24.12.2026" is passed on rather than joined to the
    // path.
    std::optional<std::string> date;
    // Defaults to no value, so that only rows with a day in front need to give it. With a day at
    // both ends it stays empty, and the first one remains part of the path.
    std::optional<std::string> day_first = std::nullopt;
  } cases[] = {
      {"a configuration alone", "xmas.cfg", "xmas.cfg", std::nullopt},
      {"and a day", "xmas.cfg 2026-12-24", "xmas.cfg", "2026-12-24"},
      {"blanks between", "  xmas.cfg   2026-12-24", "xmas.cfg", "2026-12-24"},
      {"a bad day is still the day", "xmas.cfg 24.12.2026", "xmas.cfg", "24.12.2026"},
      {"a sign typed before the day", "xmas.cfg +2027-12-24", "xmas.cfg", "+2027-12-24"},
      {"a minus too", "xmas.cfg -2027-12-24", "xmas.cfg", "-2027-12-24"},
      {"a path with a blank", "my board.cfg", "my board.cfg", std::nullopt},
      {"a path with a blank, and a day", "my board.cfg 2026-12-24", "my board.cfg", "2026-12-24"},
      {"a blank at the end stays the path's", "xmas.cfg ", "xmas.cfg ", std::nullopt},
      {"cut at a CR", "xmas.cfg 2026-12-24\r9", "xmas.cfg", "2026-12-24"},
      {"nothing", "", "", std::nullopt},
      // A day typed first is told apart, so that it is not taken into the path.
      {"a day before the configuration", "2027-12-24 xmas.cfg", "xmas.cfg", std::nullopt,
       "2027-12-24"},
      {"blanks after it", "2027-12-24   my board.cfg", "my board.cfg", std::nullopt, "2027-12-24"},
      {"a day alone", "2026-12-24", "", std::nullopt, "2026-12-24"},
      {"a day at both ends: the last is the day", "2026-12-24 x.cfg 2026-12-25", "2026-12-24 x.cfg",
       "2026-12-25"},
      {"a first word that is no YYYY-MM-DD", "2026 board.cfg", "2026 board.cfg", std::nullopt},
      {"a quoted configuration", "\"my board.cfg\"", "my board.cfg", std::nullopt},
      {"a quoted configuration and a day", " \"C:\\My Board\\x.cfg\"  2026-12-24",
       "C:\\My Board\\x.cfg", "2026-12-24"},
      {"a quoted path that ends as a day does", "\"x 2026-12-24\"", "x 2026-12-24", std::nullopt},
  };
  for (const auto& c : cases) {
    const PreviewTail tail = SplitPreviewTail(c.raw);
    EXPECT_EQ(tail.command_tail, c.command_tail) << c.name;
    EXPECT_EQ(tail.date, c.date) << c.name;
    EXPECT_EQ(tail.day_first, c.day_first) << c.name;
  }
}

}  // namespace
}  // namespace yulira::config
