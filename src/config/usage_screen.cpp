/*
 * Prints the help text on the console it is given. ShowUsageScreen clears the screen and describes
 * the four lines of a configuration file. ShowCommandLines only adds lines to what is there, so it
 * has to come second when both are shown, or the clearing would wipe it.
 */
#include "config/usage_screen.h"

#include <string>

#include "base/identity_strings.h"
#include "console/center_text.h"
#include "console/console.h"
#include "console/pc_colours.h"

namespace yulira::config {

void ShowUsageScreen(console::Console& screen) {
  using namespace identity;
  console::ClearScreen(screen);
  console::MoveCursor(screen, 2, 1);
  console::SetColour(screen, console::colour::kBrightWhite);
  console::PrintLine(screen,
                     console::CenterText(">>>>>>>>>>>>>>>>>>>>>>>>>>>> " + std::string(TitleText) +
                                             " <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                         console::kCenterWidth));
  console::PrintLine(screen, "");
  console::SetColour(screen, console::colour::kYellow);
  console::PrintLine(screen, "YULIRA requires a Config file.  It must be listed on the command");
  console::PrintLine(screen, "line for YULIRA to run.  The format of the CFG file is as follows:");
  console::PrintLine(screen, "");
  console::SetColour(screen, console::colour::kLightCyan);
  // The four sample lines stand in the order ReadConfiguration takes the values: board name,
  // format, colour file, plain file.
  console::PrintLine(screen, "The Brisel Board BBS     <- List your BBS Name");
  console::PrintLine(
      screen, "WC                       <- 'WC' for WC!3.x Color Codes or blank for ANSI/ASCii ");
  // Each doubled backslash prints as one, so the arrow still falls in column 26 like its
  // neighbours, though the source looks three characters out of line.
  console::PrintLine(screen, "C:\\WC\\DISP\\HELLO3.BBS    <- Path for Color file");
  console::PrintLine(
      screen, "                         <- Path for ASCii file [BLANK] if using WC!3.x color");
  console::PrintLine(screen, "");
  console::SetColour(screen, console::colour::kYellow);
  // An empty line still counts as a value, but a missing one does not: ReadValue refuses a file
  // that ends after three.
  console::PrintLine(screen, "The CFG file requires 4 lines and they all must be included.");
  console::PrintLine(screen, "");
  console::SetColour(screen, console::colour::kLightRed);
  console::PrintLine(screen,
                     "Thanks for using " + std::string(TitleText) + std::string(VersionText));
  console::PrintLine(screen, std::string(NoticeText) + "     " + std::string(RightsText));
  console::PrintLine(screen, CompiledText);
  console::SetColour(screen, console::colour::kCyan);
}

void ShowCommandLines(console::Console& screen) {
  console::PrintLine(screen, "");
  console::PrintLine(
      screen, "yulira CONFIG             the daily run: rewrites the display files it names");
  console::PrintLine(screen,
                     "yulira --check CONFIG     shows what a run would do, and writes nothing");
  console::PrintLine(
      screen, "yulira --show FILE        shows a display file as the board's callers see it");
  // This command is 36 characters long and runs past column 27, where the descriptions start, so
  // its own description goes on the next lines.
  console::PrintLine(screen, "yulira --preview CONFIG [YYYY-MM-DD]");
  console::PrintLine(screen,
                     "                          shows the colour file a run would write that day");
  console::PrintLine(screen, "                          (today without a day), and writes nothing");
  console::PrintLine(screen, "yulira --help | --version this screen | the release");
}

}  // namespace yulira::config
