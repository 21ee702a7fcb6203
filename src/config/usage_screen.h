#pragma once

namespace yulira::config {

// The screen a run without a configuration file (or with --help) shows: what the file must hold.
// Rows 2 to 16.
void ShowUsageScreen();

}  // namespace yulira::config
