#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name of a display file's successor while it is written: ".NAME." and 12 hex digits, in
// the same directory. A leading dot keeps it out of ordinary listings; the board never shows it.
namespace yulira::replace {

inline constexpr size_t kSuccessorSuffixDigits = 12;

// The successor's name for the display file `name` and 12 lowercase hex digits. NAME is cut so
// that the whole stays within the longest name a directory takes (255 bytes), never inside a
// UTF-8 sequence.
std::string SuccessorName(std::string_view name, std::string_view hex_digits);

// Whether `entry` is a successor's name for the display file `name`: what a run killed before
// its rename leaves behind.
bool IsSuccessorName(std::string_view entry, std::string_view name);

// The same, where names are matched without regard to letter case: NAME in any case, the digits
// as a run writes them.
bool IsSuccessorNameIgnoringCase(std::string_view entry, std::string_view name);

// Where a run's successor digits come from: a sequence that the host seeds from its random
// source, and a test from a number of its own, so that the names a run tries can be known.
struct SuccessorDigits {
  std::uint64_t state = 0;
};

// The next 12 lowercase hex digits of the sequence (48 of its bits: a repeat within a run's
// attempts is a chance of one in tens of billions).
std::string NextSuccessorDigits(SuccessorDigits& digits);

// How many names a run tries before it gives up on making a successor.
inline constexpr int kSuccessorAttempts = 100;

// Where a run may not list the directory, it cannot find what a killed run left there but by
// name: its first names come from a sequence that every run of the user derives from the
// display file's name, and the next run looks for those. Another user can foresee them, so a
// name taken leads on to the next, and past these to names from the random source.
inline constexpr int kDerivedSuccessorNames = 4;
SuccessorDigits DerivedSuccessorDigits(std::string_view name, std::uint64_t user);

}  // namespace yulira::replace
