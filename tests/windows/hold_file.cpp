// Holds a file open without sharing for a number of seconds, as a board program that has a
// display file open would: hold_file PATH SECONDS. Prints "held" once the file is open. With a
// third argument, read-only, it holds the file for reading and lets others read and write it, but
// not rename or delete it, as a reader that shares all but deletion does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const bool reading = argc == 4;
  const HANDLE file = CreateFileA(argv[1], reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                  reading ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
  CloseHandle(file);
  return 0;
}
