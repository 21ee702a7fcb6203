#pragma once

#include <string>
#include <string_view>

namespace yulira::config {

// A configuration value as a check shows it, on one line and byte for byte: in double quotes,
// with each control byte and each byte from 0x7F up named in angle brackets (<CR>, <LF>, <TAB>,
// <0x1A>, <0xEF>), so that a line end, a tab or a byte-order mark kept in a value can be seen.
std::string QuotedValueText(std::string_view value);

// Text that holds a value (a path in an error or a warning) made safe for one line of a terminal
// or a log: each control byte named as above, so that a line end cannot split the line and an
// escape sequence cannot act; every other byte (UTF-8 text, code page 437) kept.
std::string OneLineText(std::string_view text);

}  // namespace yulira::config
