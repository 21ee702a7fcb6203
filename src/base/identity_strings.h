#pragma once

#include <string_view>

// The texts that name the program on the console and in every display file.
// Only VersionText carries a blank at an end: it always follows TitleText directly.
namespace yulira::identity {

inline constexpr std::string_view TitleText = "Yulira Xmas";
inline constexpr std::string_view VersionText = " v1.0";
inline constexpr std::string_view NoticeText = "Copyright 1991 Brisel Board Software";
inline constexpr std::string_view RightsText = "All Rights Reserved";
inline constexpr std::string_view CompiledText = "Compiled : 8 December, 1991";

// Banner only: the publisher's own board and its dial-in lines.
inline constexpr std::string_view BoardText = "The Brisel Board BBS";
inline constexpr std::string_view ContactText = "555-0142 * 555-0187";

// What --version prints: the command's name and the project's version from CMakeLists.txt.
// (VersionText above is the screens' own and does not follow releases.)
inline constexpr std::string_view ReleaseLine = "yulira " YULIRA_VERSION;

}  // namespace yulira::identity
