#include "display/cp437_literal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace yulira::display {
namespace {

TEST(Cp437Literal, TurnsTheTemplateCharactersIntoTheirBytes) {
  EXPECT_EQ(std::string("░▒▓█▄▌▐▀"_cp437), "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF");
  EXPECT_EQ(std::string("␛[0m☼¥"_cp437), "\x1B[0m\x0F\x9D");
  EXPECT_EQ(std::string("plain ASCII @0C@ text"_cp437), "plain ASCII @0C@ text");
  EXPECT_EQ(""_cp437.size(), 0u);
}

// The bytes written out by hand from the PC's code page 437 chart, not taken from the table.
TEST(Cp437Literal, EachCharacterIsTheByteTheChartGivesIt) {
  const struct {
    char32_t character;
    unsigned char byte;
  } cases[] = {
      {U'␛', 0x1B}, {U'☼', 0x0F},      {U'¥', 0x9D}, {U'░', 0xB0}, {U'▒', 0xB1},  {U'▓', 0xB2},
      {U'█', 0xDB}, {U'▄', 0xDC},      {U'▌', 0xDD}, {U'▐', 0xDE}, {U'▀', 0xDF},  {U'é', 0x82},
      {U'╔', 0xC9}, {U'\u00A0', 0xFF}, {U' ', 0x20}, {U'@', 0x40}, {U'\r', 0x0D}, {U'\x7F', 0x7F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ByteOfTemplateCharacter(c.character), c.byte)
        << static_cast<unsigned>(c.character);
  }
}

// What would be a compile error in a literal.
TEST(Cp437Literal, ACharacterWithoutAByteIsRefused) {
  for (const char32_t character : {U'€', U'🎄', U'\u241C', U'\x80'}) {
    EXPECT_THROW(Cp437ByteOfTemplateCharacter(character), std::logic_error)
        << static_cast<unsigned>(character);
  }
}

}  // namespace
}  // namespace yulira::display
