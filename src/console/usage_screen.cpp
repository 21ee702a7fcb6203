/*
 * Prints the fixed help text from top to bottom, each colour holding until the next one is set.
 * The first function clears the screen and places the cursor; the second does neither and carries
 * on from the row and colour the first leaves, so it has to run after it.
 */
#include "console/usage_screen.h"

#include <string>

#include "base/identity_strings.h"
#include "console/center_text.h"
#include "console/console.h"
#include "console/pc_colours.h"

namespace yulira::console {

void ShowUsageScreen(Console& screen) {
  using namespace identity;
  ClearScreen(screen);
  MoveCursor(screen, 2, 1);
  SetColour(screen, colour::kBrightWhite);
  PrintLine(screen, CenterText(">>>>>>>>>>>>>>>>>>>>>>>>>>>> " + std::string(TitleText) +
                                   " <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                               kCenterWidth));
  PrintLine(screen, "");
  SetColour(screen, colour::kYellow);
  PrintLine(screen, "YULIRA requires a Config file.  It must be listed on the command");
  PrintLine(screen, "line for YULIRA to run.  The format of the CFG file is as follows:");
  PrintLine(screen, "");
  SetColour(screen, colour::kLightCyan);
  PrintLine(screen, "The Brisel Board BBS     <- List your BBS Name");
  // With its trailing blank this text fills all 80 columns, so one more character would wrap and
  // push the lines below down a row.
  PrintLine(screen,
            "WC                       <- 'WC' for WC!3.x Color Codes or blank for ANSI/ASCii ");
  PrintLine(screen, "C:\\WC\\DISP\\HELLO3.BBS    <- Path for Color file");
  // The empty left part is the sample itself: a value left blank still takes its line in the file.
  PrintLine(screen,
            "                         <- Path for ASCii file [BLANK] if using WC!3.x color");
  PrintLine(screen, "");
  SetColour(screen, colour::kYellow);
  PrintLine(screen, "The CFG file requires 4 lines and they all must be included.");
  PrintLine(screen, "");
  SetColour(screen, colour::kLightRed);
  PrintLine(screen, "Thanks for using " + std::string(TitleText) + std::string(VersionText));
  PrintLine(screen, std::string(NoticeText) + "     " + std::string(RightsText));
  PrintLine(screen, CompiledText);
  // Nothing more is printed here; this is the colour ShowCommandLines prints in.
  SetColour(screen, colour::kCyan);
}

// Eight lines from row 17 end on row 24, the last of the text area, so there is no row to spare
// for another.
void ShowCommandLines(Console& screen) {
  PrintLine(screen, "");
  PrintLine(screen, "yulira CONFIG             the daily run: rewrites the display files it names");
  PrintLine(screen, "yulira --check CONFIG     shows what a run would do, and writes nothing");
  PrintLine(screen, "yulira --show FILE        shows a display file as the board's callers see it");
  PrintLine(screen, "yulira --preview CONFIG [YYYY-MM-DD]");
  PrintLine(screen, "                          shows the colour file a run would write that day");
  PrintLine(screen, "                          (today without a day), and writes nothing");
  PrintLine(screen, "yulira --help | --version this screen | the release");
}

}  // namespace yulira::console
