#include "platform/escape_sequences.h"

#include <array>

namespace yulira::platform {
namespace {

// SGR colour digit for each PC colour 0-7: the PC order (blue before red) differs from the
// ECMA-48 order (red before blue).
constexpr std::array<char, 8> kSgrDigitOfPcColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

char SgrDigitOf(int colour) { return kSgrDigitOfPcColour[static_cast<unsigned>(colour) % 8]; }

}  // namespace

std::string SgrOfAttribute(int background, int foreground) {
  std::string sequence = "\x1b[0;";
  if (foreground >= 8) sequence += "1;";
  if (background >= 8) sequence += "5;";
  sequence += '3';
  sequence += SgrDigitOf(foreground);
  sequence += ";4";
  sequence += SgrDigitOf(background);
  sequence += 'm';
  return sequence;
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string CursorForward(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

std::string CursorBack(int columns) { return "\x1b[" + std::to_string(columns) + "D"; }

}  // namespace yulira::platform
