#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "console/console.h"

namespace yulira {

// The error a sequence's steps raised, called only in the catch block of the one frame
// (RunSequence): a RunError as raised; memory that ran out as 7, about the command line's file,
// whose contents took it; anything else goes on.
RunError ErrorInFlight(std::string_view command_file);

// The report of a failed run on the row under the banner; returns the status the run ends with.
int ErrorTrap(console::Console& screen, int error_number);

// For the answers to the sysop's questions (--check, --show): the error in words on a line of
// its own, then the report. Returns the status.
int ExplainedErrorTrap(console::Console& screen, const RunError& error);

// The error in words on one line, without its number: what it concerns, the path, the reason.
// "value 3, the colour file: /srv/bbs/disp/xmas.bbs: directory /srv/bbs/disp does not exist"
std::string ErrorMessage(const RunError& error);

// The failed run's line for cron's mail, the journal or a pipe: "yulira: ", the message, and
// " (error N)". A systemd unit sees a read-only file system everywhere its ReadWritePaths= does
// not name, so under one (`in_service_unit`) that reason says where to add the directory; a file
// system mounted read-only for every process (`read_only_for_all`) it names as such instead.
std::string ErrorOutputLine(const RunError& error, bool in_service_unit, bool read_only_for_all);

}  // namespace yulira
