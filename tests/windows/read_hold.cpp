// Holds every file of a directory open for reading, as board programs that show the files do,
// and locks each whole, for a number of seconds: read_hold DIRECTORY SECONDS. The files are
// shared for reading, writing and deletion, the directory too. Prints "held" once all are held.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string directory = std::string(argv[1]) + "\\";
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  std::vector<HANDLE> held;
  held.push_back(CreateFileA(directory.c_str(), FILE_LIST_DIRECTORY, all, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (held.back() == INVALID_HANDLE_VALUE) return 1;
  WIN32_FIND_DATAA found;
  const HANDLE listing = FindFirstFileA((directory + "*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return 1;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const HANDLE file = CreateFileA((directory + found.cFileName).c_str(), GENERIC_READ, all,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
      return 1;
    }
    held.push_back(file);
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
  for (const HANDLE handle : held) CloseHandle(handle);
  return 0;
}
