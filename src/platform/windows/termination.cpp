#include "platform/windows/termination.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/process.h"
#include "platform/windows/handles.h"

namespace yulira::platform {
namespace windows {
namespace {

// Taken by TerminationHold and by the handler: recursive, so a hold may nest in another.
struct HoldLock {
  CRITICAL_SECTION section;
  HoldLock() { InitializeCriticalSection(&section); }
};
HoldLock hold_lock;
int hold_depth = 0;  // changed only under the lock, by the run's own thread
// Set by the handler before it waits: the run's thread, at the end of its outermost hold, leaves
// the process to the handler, as a signal held back on Linux takes effect when the hold ends.
std::atomic<bool> stop_waiting{false};

// A fixed table, read by the handler's thread under the lock: a slot is in use while `used`.
struct Removal {
  bool used = false;
  HANDLE file = INVALID_HANDLE_VALUE;
  wchar_t path[MAX_PATH + 1] = {};
};
Removal removals[8];
UINT code_page_to_restore = 0;

BOOL WINAPI RemoveSuccessorsAndEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  stop_waiting = true;
  // Waits while the display files change places; never left, since the process ends here.
  EnterCriticalSection(&hold_lock.section);
  for (const Removal& removal : removals) {
    if (!removal.used) continue;
    if (removal.file != INVALID_HANDLE_VALUE) {
      MarkForDeletion(removal.file);  // gone as the process's end closes the handle
    } else {
      DeleteEvenReadOnly(removal.path);
    }
  }
  if (code_page_to_restore != 0) SetConsoleOutputCP(code_page_to_restore);
  // Ended at once: the run's own thread may be anywhere, even inside the C library's locks,
  // which a normal exit would wait for.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

// The table's side of a noted file: its slot, or -1 when every slot is taken.
int RemoveOnTermination(HANDLE file, const std::wstring& path) noexcept {
  if (path.size() > MAX_PATH) return -1;
  const TerminationHold hold;
  for (int index = 0; index < static_cast<int>(std::size(removals)); ++index) {
    Removal& removal = removals[index];
    if (removal.used) continue;
    removal.used = true;
    removal.file = file;
    std::memcpy(removal.path, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return index;
  }
  return -1;
}

void SuccessorClosed(int slot) noexcept {
  const TerminationHold hold;
  if (slot >= 0) removals[slot].file = INVALID_HANDLE_VALUE;
}

void ForgetRemoval(int slot) noexcept {
  const TerminationHold hold;
  if (slot >= 0) removals[slot].used = false;
}

}  // namespace

NotedFile::NotedFile(HANDLE open_file, std::wstring path) noexcept
    : noted_(true), path_(std::move(path)), slot_(RemoveOnTermination(open_file, path_)) {}

NotedFile::NotedFile(NotedFile&& other) noexcept
    : noted_(std::exchange(other.noted_, false)),
      path_(std::move(other.path_)),
      slot_(std::exchange(other.slot_, -1)) {}

NotedFile& NotedFile::operator=(NotedFile&& other) noexcept {
  if (this != &other) {
    Remove();
    noted_ = std::exchange(other.noted_, false);
    path_ = std::move(other.path_);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void NotedFile::Closed() noexcept { SuccessorClosed(slot_); }

void NotedFile::Remove() noexcept {
  if (noted_) DeleteEvenReadOnly(path_.c_str());
  Kept();
}

void NotedFile::Kept() noexcept {
  ForgetRemoval(slot_);
  slot_ = -1;
  noted_ = false;
}

bool StopIsWaiting() noexcept { return stop_waiting; }

void InstallConsoleHandler(UINT code_page_before) {
  code_page_to_restore = code_page_before;
  SetConsoleCtrlHandler(RemoveSuccessorsAndEnd, TRUE);
}

}  // namespace windows

// A stop that comes meanwhile waits on its own thread until the hold ends, and then ends the run.
TerminationHold::TerminationHold() {
  EnterCriticalSection(&windows::hold_lock.section);
  ++windows::hold_depth;
}

TerminationHold::~TerminationHold() {
  const bool outermost = --windows::hold_depth == 0;
  LeaveCriticalSection(&windows::hold_lock.section);
  if (outermost && windows::stop_waiting) Sleep(INFINITE);
}

}  // namespace yulira::platform
