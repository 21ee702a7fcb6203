/*
 * NumberText writes an integer with a place for its sign and a blank after it, and FormatLine puts
 * a number into the field of # characters in a template. The tables concentrate on rounding, on
 * values too wide for the field and on where the field stands.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

namespace yulira::console {
namespace {

TEST(NumberText, SignPositionDigitsAndOneBlank) {
  const struct {
    std::int16_t value;
    const char* expected;
  } cases[] = {
      {53, " 53 "},   {-6, "-6 "},        {0, " 0 "},          {5, " 5 "},
      {255, " 255 "}, {32767, " 32767 "}, {-32768, "-32768 "},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

// Halves round away from zero, so 2.5 gives 3 and -0.5 gives -1. A minus sign takes up a place of
// the field: -99 fits in three, while -100 needs four and is written in full behind a % sign.
TEST(FormatLine, FillsTheThreeCharacterFieldRightAligned) {
  const char* const kTemplate = "There are ### days left till Christmas.";
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {5, "There are   5 days left till Christmas."},
      {0, "There are   0 days left till Christmas."},
      {-6, "There are  -6 days left till Christmas."},
      {17, "There are  17 days left till Christmas."},
      {359, "There are 359 days left till Christmas."},
      {-99, "There are -99 days left till Christmas."},
      {1000, "There are %1000 days left till Christmas."},
      {-100, "There are %-100 days left till Christmas."},
      {2.5, "There are   3 days left till Christmas."},
      {-2.5, "There are  -3 days left till Christmas."},
      // The largest double below a half, and those beside a whole number, round to the nearest.
      {0.49999999999999994, "There are   0 days left till Christmas."},
      {-0.49999999999999994, "There are   0 days left till Christmas."},
      {-0.5, "There are  -1 days left till Christmas."},
      {1.4999999999999998, "There are   1 days left till Christmas."},
      {16.999999999999996, "There are  17 days left till Christmas."},
  };
  // Adding 0.5 and cutting off the fraction would fail for 0.49999999999999994, because that sum
  // rounds to 1.0 in a double.
  for (const auto& c : cases) EXPECT_EQ(FormatLine(kTemplate, c.value), c.expected) << c.value;
}

// The field is as wide as its run of # characters, so a single # overflows with 12. A template
// without a field comes back unchanged.
TEST(FormatLine, FieldAtEitherEndOfTheTemplate) {
  EXPECT_EQ(FormatLine("##", 7), " 7");
  EXPECT_EQ(FormatLine("n=###", 42), "n= 42");
  EXPECT_EQ(FormatLine("#x", 12), "%12x");
  EXPECT_EQ(FormatLine("no field", 1), "no field");
}

}  // namespace
}  // namespace yulira::console
