#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "platform/windows/termination.h"
#include "platform/windows/wide_text.h"

namespace yulira::platform {
namespace {

UINT console_code_page_before = 0;

}  // namespace

void PrepareProcess() {
  // Bytes go out as they are: the program writes its own CR LF line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  // The console shows code page 437, the code page of every text the program writes, for the
  // length of the run.
  console_code_page_before = GetConsoleOutputCP();
  SetConsoleOutputCP(437);
  // A stop removes the run's unfinished successors and ends the run as a stop does
  // (STATUS_CONTROL_C_EXIT), never as one that ended well.
  windows::InstallConsoleHandler(console_code_page_before);
}

// The text after the program's name in the process's own command line, as DOS handed it over
// (in UTF-8: a name outside the ANSI code page comes whole): the name ends at its closing
// quote, or at the first blank or tab when it is not quoted.
std::string RawCommandTail(int, const char* const*) {
  const std::wstring_view line = GetCommandLineW();
  size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(L" \t"), line.size());
  }
  return windows::Utf8Of(line.substr(end));
}

bool RunsAsServiceUnit() { return false; }

void EndProcess(int status) {
  FlushOutput();
  if (console_code_page_before != 0) SetConsoleOutputCP(console_code_page_before);
  std::exit(status);
}

}  // namespace yulira::platform
