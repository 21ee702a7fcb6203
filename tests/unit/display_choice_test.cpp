/*
 * Two small choices are checked: the configuration flag selects the display format, and the parity
 * of the day count selects the design. Anything but the exact two letters, even a trailing blank,
 * means ANSI.
 */
#include "display/display_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::display {
namespace {

TEST(ChooseDisplayFormat, OnlyTheTwoLettersWcInAnyCase) {
  const struct {
    std::string flag;
    DisplayFormat format;
  } cases[] = {
      {"WC", DisplayFormat::Wc},    {"wc", DisplayFormat::Wc},       {"Wc", DisplayFormat::Wc},
      {"wC", DisplayFormat::Wc},    {"WC\t", DisplayFormat::Ansi},   {"WC ", DisplayFormat::Ansi},
      {" WC", DisplayFormat::Ansi}, {"WC!3.x", DisplayFormat::Ansi}, {"", DisplayFormat::Ansi},
      {"W", DisplayFormat::Ansi},   {"WCC", DisplayFormat::Ansi},    {"ANSI", DisplayFormat::Ansi},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseDisplayFormat(c.flag), c.format) << "[" << c.flag << "]";
}

// An odd negative count has parity -1, so it gets the greeting although it is odd.
TEST(ChooseDesign, OnlyParityOneDrawsTheTree) {
  EXPECT_EQ(ChooseDesign(1), Design::Tree);
  EXPECT_EQ(ChooseDesign(0), Design::Greeting);
  EXPECT_EQ(ChooseDesign(-1), Design::Greeting);
}

}  // namespace
}  // namespace yulira::display
