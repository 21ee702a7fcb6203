#pragma once

#include <array>
#include <cstddef>

namespace yulira::testing {

// The PC colour number (0-7) of an SGR colour index (ECMA-48 order: black, red, green, yellow,
// blue, magenta, cyan, white): the two orders swap red with blue and yellow with cyan.
inline int PcColourOfSgrIndex(int index) {
  constexpr std::array<int, 8> kPcColours = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcColours.at(static_cast<size_t>(index));
}

}  // namespace yulira::testing
