#pragma once

namespace yulira::display {

// The three kinds of display file: what the day's screen writes (a WC!3.x file, or an ANSI file
// and its plain twin) and what --show tells from a file's contents.
enum class FileKind {
  Wc,     // WC!3.x @-colour codes
  Ansi,   // ANSI escape sequences
  Plain,  // neither: the plain twin of an ANSI file
};

}  // namespace yulira::display
