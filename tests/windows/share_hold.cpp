// A board program's hold on a display file, with a sharing mode of its choice:
//   share_hold PATH SECONDS SHARE        holds the file open for reading for SECONDS, then
//                                        closes it; prints "held" once it is open
//   share_hold PATH SECONDS SHARE poll   opens and closes it without pause for SECONDS, as a
//                                        board that polls the screen does; prints how often the
//                                        name was missing and how often the file would not open
// SHARE is what the reader lets others do meanwhile: letters of "rwd" (read, write, delete), or
// "-" for nothing; "rw" is the C library's fopen(path, "rb").
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "poll") == 0)) return 2;
  DWORD share = 0;
  for (const char* letter = argv[3]; *letter != '\0'; ++letter) {
    if (*letter == 'r') share |= FILE_SHARE_READ;
    if (*letter == 'w') share |= FILE_SHARE_WRITE;
    if (*letter == 'd') share |= FILE_SHARE_DELETE;
  }
  const DWORD milliseconds = static_cast<DWORD>(std::atoi(argv[2])) * 1000;
  if (argc == 4) {
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(milliseconds);
    CloseHandle(file);
    return 0;
  }
  long looks = 0, missing = 0, unopenable = 0;
  std::printf("polling\n");
  std::fflush(stdout);
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    ++looks;
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
    } else if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      ++missing;
    } else {
      ++unopenable;
    }
  }
  std::printf("looks %ld missing %ld unopenable %ld\n", looks, missing, unopenable);
  return 0;
}
