#pragma once

#include <cstdint>
#include <string_view>

namespace yulira::display {

enum class DisplayFormat { Wc, Ansi };
enum class Design { Tree, Greeting };

// "WC" in any mix of capitals and small letters, exactly two bytes, picks the WC!3.x format;
// anything else (a tab or blank after it, "WC!3.x", nothing) picks ANSI with its plain twin.
DisplayFormat ChooseDisplayFormat(std::string_view colour_code_flag);

// Only a parity of 1 (an odd positive count) draws the tree.
Design ChooseDesign(std::int16_t design_parity);

}  // namespace yulira::display
