#include "platform/escape_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::platform {
namespace {

// Each PC colour by its name, and the ECMA-48 colour of that name (30 black, 31 red, 32 green,
// 33 yellow, 34 blue, 35 magenta, 36 cyan, 37 white); the PC's brown is ECMA-48's yellow.
TEST(SgrOfAttribute, GivesEachPcColourItsEcma48Colour) {
  const struct {
    const char* name;
    int background;
    int foreground;
    std::string sequence;
  } cases[] = {
      {"black on black", 0, 0, "\x1b[0;30;40m"},
      {"blue on black", 0, 1, "\x1b[0;34;40m"},
      {"green", 0, 2, "\x1b[0;32;40m"},
      {"cyan", 0, 3, "\x1b[0;36;40m"},
      {"red", 0, 4, "\x1b[0;31;40m"},
      {"magenta", 0, 5, "\x1b[0;35;40m"},
      {"brown", 0, 6, "\x1b[0;33;40m"},
      {"light grey", 0, 7, "\x1b[0;37;40m"},
      {"dark grey: bold black", 0, 8, "\x1b[0;1;30;40m"},
      {"light red", 0, 12, "\x1b[0;1;31;40m"},
      {"yellow: bold brown", 0, 14, "\x1b[0;1;33;40m"},
      {"bright white", 0, 15, "\x1b[0;1;37;40m"},
      {"on blue", 1, 7, "\x1b[0;37;44m"},
      {"on red", 4, 0, "\x1b[0;30;41m"},
      {"on brown", 6, 1, "\x1b[0;34;43m"},
      {"a background from 8 blinks", 8, 2, "\x1b[0;5;32;40m"},
      {"blinking white on red", 12, 15, "\x1b[0;1;5;37;41m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SgrOfAttribute(c.background, c.foreground), c.sequence) << c.name;
  }
}

}  // namespace
}  // namespace yulira::platform
