// Any command line gives a tail as typed, and any path either passes the file name rules or
// is refused with 64 or 68.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "config/command_tail.h"
#include "config/path_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string tail = yulira::config::TakeCommandTail(raw);
  // A tail begins with a blank only where double quotes around it hold one.
  const bool quoted = raw.find('"') != std::string_view::npos;
  if (tail.size() > raw.size() || (!tail.empty() && tail.front() == ' ' && !quoted)) std::abort();
  for (const char byte : tail) {
    if (byte == '\r' || byte == '\0') std::abort();
  }
  // The tail is the raw text from its first non-blank (or inside its quotes), as typed.
  if (!tail.empty() && raw.find(tail) == std::string_view::npos) std::abort();
  try {
    yulira::config::CheckFileName(tail, yulira::Concern::CommandLine);
  } catch (const yulira::RunError& raised) {
    if (raised.Number() != 64 && raised.Number() != 68) std::abort();
  }
  return 0;
}
