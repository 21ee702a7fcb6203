/*
 * Maps the flag and the parity to enum values; each choice has a fallback, so no input is refused.
 */
#include "display/display_choice.h"

#include "base/ascii.h"

namespace yulira::display {

DisplayFormat ChooseDisplayFormat(std::string_view colour_code_flag) {
  return base::AsciiUpper(colour_code_flag) == "WC" ? DisplayFormat::Wc : DisplayFormat::Ansi;
}

Design ChooseDesign(std::int16_t design_parity) {
  return design_parity == 1 ? Design::Tree : Design::Greeting;
}

}  // namespace yulira::display
