#include "config/usage_screen.h"

#include <string>

#include "base/identity_strings.h"
#include "console/center_text.h"
#include "console/console.h"
#include "console/pc_colours.h"

namespace yulira::config {

void ShowUsageScreen() {
  using namespace identity;
  console::ClearScreen();
  console::MoveCursor(2, 1);
  console::SetColour(console::colour::kBrightWhite);
  console::PrintLine(console::CenterText(
      ">>>>>>>>>>>>>>>>>>>>>>>>>>>> " + std::string(TitleText) + " <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
      console::kCenterWidth));
  console::PrintLine("");
  console::SetColour(console::colour::kYellow);
  console::PrintLine("YULIRA requires a Config file.  It must be listed on the command");
  console::PrintLine("line for YULIRA to run.  The format of the CFG file is as follows:");
  console::PrintLine("");
  console::SetColour(console::colour::kLightCyan);
  console::PrintLine("The Brisel Board BBS     <- List your BBS Name");
  console::PrintLine(
      "WC                       <- 'WC' for WC!3.x Color Codes or blank for ANSI/ASCii ");
  console::PrintLine("C:\\WC\\DISP\\HELLO3.BBS    <- Path for Color file");
  console::PrintLine(
      "                         <- Path for ASCii file [BLANK] if using WC!3.x color");
  console::PrintLine("");
  console::SetColour(console::colour::kYellow);
  console::PrintLine("The CFG file requires 4 lines and they all must be included.");
  console::PrintLine("");
  console::SetColour(console::colour::kLightRed);
  console::PrintLine("Thanks for using " + std::string(TitleText) + std::string(VersionText));
  console::PrintLine(std::string(NoticeText) + "     " + std::string(RightsText));
  console::PrintLine(CompiledText);
  console::SetColour(console::colour::kCyan);
}

void ShowCommandLines() {
  console::PrintLine("");
  console::PrintLine(
      "yulira CONFIG             the daily run: rewrites the display files it names");
  console::PrintLine("yulira --check CONFIG     shows what a run would do, and writes nothing");
  console::PrintLine("yulira --help | --version this screen | the release");
}

}  // namespace yulira::config
