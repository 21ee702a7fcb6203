#include "display/display_choice.h"

#include <string>

namespace yulira::display {

DisplayFormat ChooseDisplayFormat(std::string_view colour_code_flag) {
  std::string upper(colour_code_flag);
  for (char& byte : upper) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper == "WC" ? DisplayFormat::Wc : DisplayFormat::Ansi;
}

Design ChooseDesign(std::int16_t design_parity) {
  return design_parity == 1 ? Design::Tree : Design::Greeting;
}

}  // namespace yulira::display
