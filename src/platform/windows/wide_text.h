#pragma once

#include <string>
#include <string_view>

// Paths between the program's text and Windows' wide-character calls. A configuration's path is
// UTF-8 when its bytes are (Notepad's default, and every file saved as UTF-16, which the reader
// turns into UTF-8), and bytes of the machine's ANSI code page otherwise, as the board name's
// rule tells the two apart; a path Windows gives back goes to the text of the path it came from.
namespace yulira::platform::windows {

// The path's text as Windows takes it: decoded as UTF-8 where it is valid UTF-8, in the ANSI
// code page otherwise.
std::wstring Widened(std::string_view text);

// The wide text in UTF-8.
std::string Utf8Of(std::wstring_view wide);

// The wide text in the form `like` is in: UTF-8 where `like` is valid UTF-8, the ANSI code page
// otherwise; in UTF-8 where the code page lacks a character or its bytes would read as UTF-8.
// Widened reads every result back to `wide`.
std::string Narrowed(std::wstring_view wide, std::string_view like);

}  // namespace yulira::platform::windows
