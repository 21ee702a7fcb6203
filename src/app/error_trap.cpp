#include "app/error_trap.h"

#include <cstdint>
#include <new>

#include "config/value_text.h"
#include "console/pc_colours.h"
#include "platform/error_map.h"

namespace yulira {
namespace {

// A value may run to 256 MiB: a line shows no more of it than the longest path a host takes, so
// that it stays one line of a log (journald splits longer ones) and needs little memory, which a
// value that was too large may have used up.
std::string Shortened(const std::string& text) {
  constexpr size_t kShownBytes = 4096;
  if (text.size() <= kShownBytes) return text;
  return text.substr(0, kShownBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

// What the sysop calls each thing an error can be about.
const char* ConcernText(Concern concern) {
  switch (concern) {
    case Concern::Clock:
      return "the clock";
    case Concern::CommandLine:
      return "the command line";
    case Concern::BoardName:
      return "value 1, the board's name";
    case Concern::Format:
      return "value 2, the format";
    case Concern::ColourFile:
      return "value 3, the colour file";
    case Concern::PlainFile:
      break;
  }
  return "value 4, the plain file";
}

}  // namespace

RunError ErrorInFlight(std::string_view command_file) {
  try {
    throw;
  } catch (const RunError& raised) {
    return raised;
  } catch (const std::bad_alloc&) {
    // A value too large for the memory the run may have: what it had is freed by now.
    return RunError(error::kOutOfMemory, Concern::CommandLine, std::string(command_file),
                    "not enough memory for its contents (ulimit -v)");
  }
}

int ErrorTrap(console::Console& screen, int error_number) {
  console::SetColour(screen, console::colour::kLightRed);
  console::PrintText(screen, "Error :");
  console::PrintNumber(screen, static_cast<std::int16_t>(error_number));
  console::PrintLine(screen, "");
  console::SetColour(screen, console::colour::kCyan);
  // A failed run must be visible to cron and board schedulers: the error number is the status.
  return error_number;
}

int ExplainedErrorTrap(console::Console& screen, const RunError& error) {
  console::PrintLine(screen, ErrorMessage(error));
  return ErrorTrap(screen, error.Number());
}

std::string ErrorMessage(const RunError& error) {
  std::string message = ConcernText(error.Concern());
  for (const std::string* part : {&error.Path(), &error.Reason()}) {
    if (part->empty()) continue;
    if (!message.empty()) message += ": ";
    message += Shortened(*part);
  }
  // A path may hold any byte but NUL: one line, whatever it holds.
  return config::OneLineText(message);
}

std::string ErrorOutputLine(const RunError& error, bool in_service_unit, bool read_only_for_all) {
  std::string line = "yulira: " + ErrorMessage(error);
  if (error.Reason().ends_with(platform::ReadOnlyFileSystemText())) {
    if (read_only_for_all) {
      line += " (the file system is mounted read-only, for every process)";
    } else if (in_service_unit) {
      line +=
          " (the unit writes only where ProtectSystem= leaves it: add the display directory"
          " to ReadWritePaths=)";
    }
  }
  return line + " (error " + std::to_string(error.Number()) + ")";
}

}  // namespace yulira
