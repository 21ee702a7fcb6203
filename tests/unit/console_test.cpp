/*
 * LayOutText and LayOutLineEnd return the bytes to send to a console and move the row and column
 * of the ConsoleState they are given. Each call starts from the position the previous one left, so
 * the order of calls within a test matters. Column 81 means that a row of 80 is full and its break
 * is still pending: the next text or line end settles it. The state also decides the line end's
 * bytes, whether rows wrap and whether the device wraps by itself.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::console {
namespace {

TEST(ConsoleLayout, EightyCharactersFillOneRowAndTheLineEndAddsNoEmptyRow) {
  ConsoleState state;
  std::string bytes = LayOutText(state, std::string(80, 'x'));
  EXPECT_EQ(bytes, std::string(80, 'x'));
  EXPECT_EQ(state.column, 81);  // past the end until the next character or line end
  bytes = LayOutLineEnd(state);
  EXPECT_EQ(bytes, "\r\n");
  EXPECT_EQ(state.row, 2);
  EXPECT_EQ(state.column, 1);
}

TEST(ConsoleLayout, EightyOneCharactersWrapOntoASecondRow) {
  ConsoleState state;
  const std::string bytes = LayOutText(state, std::string(81, 'x'));
  EXPECT_EQ(bytes, std::string(80, 'x') + "\r\n" + "x");
  EXPECT_EQ(state.row, 2);
  EXPECT_EQ(state.column, 2);
}

// A text that does not fit in the rest of the row is moved whole to the next row, not split. From
// column 75 six characters end at column 80, while seven need a line end first and then occupy
// columns 1 to 7, which leaves the column at 8.
TEST(ConsoleLayout, TextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  const struct {
    int column;
    std::string text;
    std::string expected;
    int row_after;
    int column_after;
  } cases[] = {
      {75, "abcdef", "abcdef", 3, 81},       // columns 75 to 80: fits exactly
      {75, "abcdefg", "\r\nabcdefg", 4, 8},  // one too many: a line end first
      {2, std::string(79, 'z'), std::string(79, 'z'), 3, 81},
      {2, std::string(80, 'z'), "\r\n" + std::string(80, 'z'), 4, 81},
      {81, "a", "\r\na", 4, 2},  // past the end: any text starts a new row
  };
  for (const auto& c : cases) {
    ConsoleState state{3, c.column, 7};
    EXPECT_EQ(LayOutText(state, c.text), c.expected) << c.column << " " << c.text.size();
    EXPECT_EQ(state.row, c.row_after) << c.column << " " << c.text.size();
    EXPECT_EQ(state.column, c.column_after) << c.column << " " << c.text.size();
  }
}

// Moving to a fresh row gains nothing from column 1, so the text is split in place: 170 characters
// give rows of 80, 80 and 10.
TEST(ConsoleLayout, TextLongerThanARowFromColumnOneIsNotPrecededByALineEnd) {
  ConsoleState state;
  const std::string bytes = LayOutText(state, std::string(170, 'y'));
  EXPECT_EQ(bytes,
            std::string(80, 'y') + "\r\n" + std::string(80, 'y') + "\r\n" + std::string(10, 'y'));
  EXPECT_EQ(state.row, 3);
}

// After the 81 characters the state is at row 2, column 2. Only 79 columns remain, so the 80 that
// follow start on row 3, and the closing line end leads to row 4.
TEST(ConsoleLayout, EveryLineEndIsTheStatesOwnAlsoWhereARowWraps) {
  ConsoleState state;
  state.line_end = "\n";
  EXPECT_EQ(LayOutText(state, std::string(81, 'x')), std::string(80, 'x') + "\n" + "x");
  EXPECT_EQ(LayOutText(state, std::string(80, 'y')), "\n" + std::string(80, 'y'));
  EXPECT_EQ(LayOutLineEnd(state), "\n");
  EXPECT_EQ(state.row, 4);
}

// Without wrapping, the row counts line ends alone: 206 characters stay on row 1, and the two line
// ends lead to row 3.
TEST(ConsoleLayout, TextForToolsIsNeverWrapped) {
  ConsoleState state;
  state.line_end = "\n";
  state.wraps_at_last_column = false;
  EXPECT_EQ(LayOutText(state, "path: "), "path: ");
  EXPECT_EQ(LayOutText(state, std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(LayOutLineEnd(state), "\n");
  EXPECT_EQ(LayOutText(state, std::string(80, 'y')), std::string(80, 'y'));
  EXPECT_EQ(LayOutLineEnd(state), "\n");  // a full row, then one line end
  EXPECT_EQ(state.row, 3);
}

TEST(ConsoleLayout, LineEndOnTheLastTextRowScrollsInsteadOfLeavingTheArea) {
  ConsoleState state{24, 10, 7};
  LayOutLineEnd(state);
  EXPECT_EQ(state.row, 24);
  EXPECT_EQ(state.column, 1);
}

TEST(ConsoleLayout, EmptyTextPastTheEndWritesNothing) {
  ConsoleState state{5, 81, 7};
  EXPECT_EQ(LayOutText(state, ""), "");
  EXPECT_EQ(state.column, 81);
}

// The fourth member marks a device that moves on by itself after column 80. A line end sent after
// a full row would then leave an empty row, so none is sent, yet the state still advances.
TEST(ConsoleLayout, ADeviceThatWrapsByItselfGetsNoLineEndAfterAFullRow) {
  ConsoleState state{1, 1, 7, true};
  EXPECT_EQ(LayOutText(state, std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(LayOutLineEnd(state), "");
  EXPECT_EQ(state.row, 2);
  EXPECT_EQ(state.column, 1);
  EXPECT_EQ(LayOutText(state, std::string(81, 'y')), std::string(81, 'y'));
  EXPECT_EQ(state.row, 3);
  EXPECT_EQ(state.column, 2);
  EXPECT_EQ(LayOutLineEnd(state), "\r\n");  // a row not full still needs its line end
  EXPECT_EQ(LayOutText(state, std::string(79, 'z')), std::string(79, 'z'));
  EXPECT_EQ(LayOutLineEnd(state), "\r\n");  // nor does one a column short of full
  EXPECT_EQ(state.row, 5);
}

}  // namespace
}  // namespace yulira::console
