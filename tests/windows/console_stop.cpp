// Starts a program on this console and stops it as Ctrl-C does, once a file matching a pattern
// exists and holds at least MIN_SIZE bytes: console_stop PATTERN MIN_SIZE REPORT COMMAND-LINE.
// Writes to REPORT whether the file was seen, its size then, and the program's exit status in
// hex. Needs a console (under wine, a terminal: script(1)).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const unsigned long long min_size = std::strtoull(argv[2], nullptr, 10);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string command = argv[4];
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 3;
  }
  // The event goes to every program on the console: this one lets it pass (set only now, since
  // the program started would inherit it).
  SetConsoleCtrlHandler(nullptr, TRUE);
  bool seen = false;
  unsigned long long size = 0;
  for (int attempt = 0; attempt < 3000000 && !seen; ++attempt) {
    WIN32_FIND_DATAA found;
    const HANDLE listing = FindFirstFileA(argv[1], &found);
    if (listing != INVALID_HANDLE_VALUE) {
      FindClose(listing);
      size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      seen = size >= min_size;
    }
    if (!seen && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
  }
  const bool sent = seen && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 9);
  GetExitCodeProcess(process.hProcess, &status);
  FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 4;
  std::fprintf(report, "seen %d sent %d size %llu status %lx\n", seen, sent, size, status);
  return std::fclose(report) == 0 ? 0 : 4;
}
