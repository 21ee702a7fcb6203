#pragma once

#include <string_view>

// The console device: standard output, which is either a terminal or a file or pipe. Only this
// layer knows file descriptors, and every escape sequence the program makes for the terminal
// comes from it (escape_sequences.h). Sequences stand elsewhere only as display files' content:
// the ANSI templates write them into the files, and --show's view of a file
// (display/screen_view.cpp) passes on those of a file's own that a board's terminal takes.
namespace yulira::platform {

bool OutputIsTerminal();

// Writes bytes to standard output. A failing write (closed output, a pipe whose reader has
// gone, a full disk) is ignored: the console is a report, never a reason to stop the run.
void WriteOutput(std::string_view bytes);
void FlushOutput();

// Screen operations; only called when OutputIsTerminal(). Colours are PC colour numbers 0-15,
// always on a black background.
void TerminalClear(int colour);
void TerminalMoveCursor(int row, int column);
void TerminalSetColour(int colour);

// Whether the device moves the cursor to the next row by itself once a character lands in the
// last column (the Windows console), rather than waiting for the next character (ECMA-48
// terminals).
bool TerminalWrapsAtFullRow();

// Makes standard output take UTF-8 text (and, on a console, ANSI sequences) where the user's
// settings allow it: whether it takes UTF-8. On POSIX that is the locale's character set, loaded
// or, for a locale that is not installed, as its name gives it (LocaleNameSaysUtf8); the Windows
// console is switched to UTF-8, and a file or pipe on Windows takes code page 437.
bool PrepareUtf8Output();
// Standard error, where a failed run's reason goes for cron, a service manager or a pipe: whether
// it is a terminal, and one line written to it (with the host's line end; failures ignored).
bool ErrorOutputIsTerminal();
void WriteErrorLine(std::string_view text);

// Where a failed run's reason line goes when nobody will see its console: on Windows a run
// alone on its console (a scheduled task's, which closes with the run) or without any standard
// error appends it, after the date and time, to the file beside the program named as it is but
// for ".log" (C:\WC\yulira.log beside C:\WC\yulira.exe), since Task Scheduler keeps only the
// status; failures are ignored. Nothing on POSIX, where cron and the journal keep standard error.
void RecordUnseenErrorLine(std::string_view text);

// How this host's text files end a line: LF on POSIX, CR LF on Windows.
std::string_view TextLineEnd();

}  // namespace yulira::platform
