#include "display/shown_file.h"

#include "base/run_error.h"
#include "platform/input_file.h"

namespace yulira::display {

std::string ReadShownFile(std::string_view path) {
  platform::InputFile file =
      platform::OpenForReading(path, Concern::CommandLine, platform::ReadPurpose::Viewing);
  std::string bytes;
  char buffer[16384];
  // One byte past the limit tells a file that is too large from one of exactly the limit.
  while (bytes.size() <= kLargestShownFile) {
    const size_t count = file.Read(buffer, sizeof buffer);
    if (count == 0) return bytes;
    bytes.append(buffer, count);
  }
  Raise(error::kPathFileAccess, Concern::CommandLine, file.Path(),
        "is larger than 1 MiB, which no display screen is");
}

}  // namespace yulira::display
