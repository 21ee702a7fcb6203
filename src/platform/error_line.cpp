#include <cstdio>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace yulira::platform {

// The same on every host: on Windows standard error is in text mode, so the C library writes the
// line end as CR LF.
void WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace yulira::platform
