#pragma once

#include <cstdint>

namespace yulira::platform {

// An open file of the host: a descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

}  // namespace yulira::platform
