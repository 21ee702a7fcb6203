#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/terminal.h"

namespace yulira::platform {

void PrepareProcess() {
  // Bytes go out as they are: the program writes its own CR LF line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  // The console shows code page 437, the code page of every text the program writes.
  SetConsoleOutputCP(437);
}

// The text after the program's name in the process's own command line, as DOS handed it over:
// the name ends at its closing quote, or at the first blank or tab when it is not quoted.
std::string RawCommandTail(int, const char* const*) {
  const std::string_view line = GetCommandLineA();
  size_t end = 0;
  if (!line.empty() && line.front() == '"') {
    end = line.find('"', 1);
    end = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(" \t"), line.size());
  }
  return std::string(line.substr(end));
}

void EndProcess(int status) {
  FlushOutput();
  std::exit(status);
}

}  // namespace yulira::platform
