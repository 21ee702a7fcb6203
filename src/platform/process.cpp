#include "platform/process.h"

// What both hosts do alike with the arguments they split.
namespace yulira::platform {

std::optional<std::string> SoleArgument(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  return argv[1];
}

}  // namespace yulira::platform
