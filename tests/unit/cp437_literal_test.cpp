/*
 * The _cp437 suffix turns characters outside ASCII into single code page 437 bytes, while ASCII
 * text, @ codes included, passes through unchanged.
 */
#include "display/cp437_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::display {
namespace {

TEST(Cp437Literal, TurnsTheTemplateCharactersIntoTheirBytes) {
  EXPECT_EQ(std::string("░▒▓█▄▌▐▀"_cp437), "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF");
  EXPECT_EQ(std::string("␛[0m☼¥"_cp437), "\x1B[0m\x0F\x9D");
  EXPECT_EQ(std::string("plain ASCII @0C@ text"_cp437), "plain ASCII @0C@ text");
  EXPECT_EQ(""_cp437.size(), 0u);
}

}  // namespace
}  // namespace yulira::display
