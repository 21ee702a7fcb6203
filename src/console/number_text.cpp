#include "console/number_text.h"

#include <cstdlib>

namespace yulira::console {
namespace {

// Half away from zero, done by hand so that the program needs no maths library: a value less
// its whole part is exact in binary floating point.
long long RoundedHalfAwayFromZero(double value) {
  const auto whole = static_cast<long long>(value);
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

}  // namespace

std::string NumberText(std::int16_t value) {
  const std::string digits = std::to_string(std::abs(static_cast<int>(value)));
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string FormatLine(std::string_view line_template, double value) {
  const auto field_start = line_template.find('#');
  if (field_start == std::string_view::npos) return std::string(line_template);
  const auto field_end = line_template.find_first_not_of('#', field_start);
  const size_t width =
      (field_end == std::string_view::npos ? line_template.size() : field_end) - field_start;

  const std::string number = std::to_string(RoundedHalfAwayFromZero(value));
  const std::string field =
      number.size() <= width ? std::string(width - number.size(), ' ') + number : "%" + number;
  std::string line(line_template.substr(0, field_start));
  line += field;
  if (field_end != std::string_view::npos) line += line_template.substr(field_end);
  return line;
}

}  // namespace yulira::console
