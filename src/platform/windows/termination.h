#pragma once

#include <windows.h>

#include <string>

// The successors a console stop (Ctrl-C, Ctrl-Break, a closed console, a shutdown) removes
// before the process ends. The stop comes on a thread of its own, so the table is shared under
// the same lock that TerminationHold takes: a stop waits for a hold to end.
namespace yulira::platform::windows {

// A file the run made (a successor, an old file's backup), from its making to its end. Its
// states:
//
//   noted, open    a stop removes it through the run's own handle (held unshared, so only that
//                  handle can remove it)
//   noted, closed  a stop, or the run when the value is dropped or Remove()d, removes it by its
//                  path
//   ended          nothing is left to do: Kept() once it was renamed away, or after Remove()
//
// Made under a TerminationHold, right after the file, so that a stop at any moment finds it
// noted or finds no file. Where the table has no room, the next run clears the file.
class NotedFile {
 public:
  NotedFile() = default;
  NotedFile(HANDLE open_file, std::wstring path) noexcept;
  NotedFile(NotedFile&& other) noexcept;
  NotedFile& operator=(NotedFile&& other) noexcept;
  NotedFile(const NotedFile&) = delete;
  NotedFile& operator=(const NotedFile&) = delete;
  ~NotedFile() { Remove(); }

  bool IsNoted() const { return noted_; }
  const std::wstring& Path() const { return path_; }
  // The run's handle is closed: from now on a stop removes the file by its path.
  void Closed() noexcept;
  // Removes the file by its path (its handle closed) and ends the value.
  void Remove() noexcept;
  // Ends the value and leaves the file as it is.
  void Kept() noexcept;

 private:
  bool noted_ = false;
  std::wstring path_;
  int slot_ = -1;  // its place in the table the stop handler reads, or -1
};

// Whether a console stop has come and waits for the run's hold to end: what the run waits for
// meanwhile is given up, so that the stop ends the run soon.
bool StopIsWaiting() noexcept;

// Installs the console handler: it removes the noted files and ends the process with
// STATUS_CONTROL_C_EXIT, after restoring the console's code page to `code_page_before` (none
// when 0).
void InstallConsoleHandler(UINT code_page_before);

}  // namespace yulira::platform::windows
