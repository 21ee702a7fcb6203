#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/terminal.h"

// A failed run's reason where a scheduled run's sysop finds it. The event log was not chosen:
// its entries need a source registered by an administrator to read as more than a number, and
// a sysop reads a file beside the program with Notepad.
namespace yulira::platform {
namespace {

// A console that this process alone has closes as the run ends: Task Scheduler's, or one that
// Explorer opened. Without a console and a standard error, nothing would show the line at all.
bool NobodySeesTheConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) return true;
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return GetConsoleWindow() == nullptr && (error == nullptr || error == INVALID_HANDLE_VALUE);
}

// yulira.log beside yulira.exe: the program's own path with its extension replaced.
std::wstring LogPath() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  const size_t dot = path.find_last_of(L".\\/");
  if (dot != std::wstring::npos && path[dot] == L'.') path.resize(dot);
  return path + L".log";
}

}  // namespace

void RecordUnseenErrorLine(std::string_view text) {
  if (!NobodySeesTheConsole()) return;
  const HANDLE log =
      CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  const ClockReading now = ReadLocalClock();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  const std::string line = stamp + std::string(text) + "\r\n";
  DWORD written = 0;
  WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(log);
}

}  // namespace yulira::platform
