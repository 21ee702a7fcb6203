#pragma once

#include <sys/types.h>

#include <ctime>

// The C library's clock and file types are 64 bits wide on every target: a 32-bit time_t ends
// in January 2038, and a 32-bit off_t or ino_t fails on large files and on file systems whose
// numbers do not fit. On 32-bit glibc the build asks for the wide ones (cmake/BuildFlags.cmake);
// a build that did not get them stops here instead of running wrong.
static_assert(sizeof(std::time_t) >= 8, "a 32-bit time_t: build with -D_TIME_BITS=64");
static_assert(sizeof(off_t) >= 8, "a 32-bit off_t: build with -D_FILE_OFFSET_BITS=64");
static_assert(sizeof(ino_t) >= 8, "a 32-bit ino_t: build with -D_FILE_OFFSET_BITS=64");
