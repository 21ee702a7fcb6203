#pragma once

#include <string>

// What a termination signal must remove before the process ends: the display files' successors
// and the run's lock files.
namespace yulira::platform::posix {

// A name the run made in a directory (a successor, a second name of an old file, a lock file),
// from its making to its end. Its states:
//
//   noted   a termination signal removes the file (where the table had room; otherwise the
//           next run clears it); the run removes it when the value is dropped or Remove()d
//   ended   nothing is left to do: Kept() once the name was renamed away or must stay, or
//           after Remove()
//
// Made only while termination signals are held, right after the file, so that a stop at any
// moment finds it noted or finds no file. The directory descriptor must outlive the value.
class NotedName {
 public:
  NotedName() = default;
  NotedName(int directory, std::string name) noexcept;
  NotedName(NotedName&& other) noexcept;
  NotedName& operator=(NotedName&& other) noexcept;
  NotedName(const NotedName&) = delete;
  NotedName& operator=(const NotedName&) = delete;
  ~NotedName() { Remove(); }

  bool IsNoted() const { return directory_ >= 0; }
  const std::string& Name() const { return name_; }
  // Removes the file by its name and ends the value.
  void Remove() noexcept;
  // Ends the value and leaves the name as it is.
  void Kept() noexcept;

 private:
  int directory_ = -1;
  std::string name_;
  int slot_ = -1;  // its place in the table a signal reads, or -1
};

// Installs the handlers of SIGHUP, SIGINT, SIGQUIT and SIGTERM.
void InstallTerminationHandlers();

}  // namespace yulira::platform::posix
