// Any bytes at all as a configuration file give four values or error 62, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/run_error.h"
#include "config/value_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yulira::config::ConfigStream stream;
  stream.unread = std::string_view(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  try {
    for (int value = 0; value < 4; ++value) total += yulira::config::ReadValue(stream).size();
  } catch (const yulira::RunError& raised) {
    if (raised.Number() != yulira::error::kInputPastEnd) std::abort();
  }
  if (total > size) std::abort();  // a value is made of the file's own bytes
  return 0;
}
