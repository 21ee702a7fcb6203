#pragma once

#include <string>
#include <vector>

// What stopped runs left beside the display files, cleared by the next run while it holds its
// turn on the directory (only then is no other run between a successor and its rename there).
namespace yulira::replace::windows {

// Removes from the directory (ending in its separator) every successor of the display files
// `names` (in UTF-8) that a stopped run left: regular files of that name that no running run
// holds, one with the read-only attribute too (an old file's second name has its attributes).
void ClearLeftBehind(const std::wstring& directory, const std::vector<std::string>& names);

}  // namespace yulira::replace::windows
