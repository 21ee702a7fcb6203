#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/run_error.h"

// How runs take turns on a display directory: by a lock file made new and held unshared.
namespace yulira::replace::windows {

// What taking a turn may do. A run makes the lock file, removes one a power cut left, and
// waits for a run that holds it; a check does none of these and only says what it found.
struct TurnActs {
  bool make = false;
  bool remove = false;
  bool wait = false;
};
inline constexpr TurnActs kRunActs = {true, true, true};
inline constexpr TurnActs kCheckActs = {};

struct Turn {
  std::optional<HANDLE> lock;  // made: held unshared until closed, which removes it
  std::string obstacle;        // for a check: the process that holds the turn now, or ""
};

// Takes the directory's turn (ending in its separator; the text of `directory_shown`) with the
// acts allowed: the lock file, made new and held unshared until the handle closes, which removes
// it (as does the end of the process, however it ends). No lock when the directory takes no new
// file. Raises 70 about `file` (the display file there) when another process keeps it beyond
// 10 s; a check is told instead what holds it.
Turn TakeTurn(const std::wstring& directory, const std::string& directory_shown, Concern concern,
              const std::string& file, TurnActs acts);

}  // namespace yulira::replace::windows
