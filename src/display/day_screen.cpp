/*
 * Gathers the day's choices in one DayScreen, pairing each path with the Concern that says which
 * configuration value it came from.
 */
#include "display/day_screen.h"

#include "calendar/day_count.h"

namespace yulira::display {

DayScreen PlanDayScreen(const config::ConfigRecord& record, double day_count) {
  DayScreen screen;
  screen.format = ChooseDisplayFormat(record.ColourCodeFlag);
  screen.design = ChooseDesign(calendar::ComputeDesignParity(day_count));
  screen.count_text = calendar::FormatCountText(day_count);
  if (screen.format == DisplayFormat::Wc) {
    // The plain path is left out here, so a WC screen plans nothing for it.
    screen.files = {{FileKind::Wc, Concern::ColourFile, record.ColourFilePath}};
  } else {
    // The files are created and written in list order.
    screen.files = {{FileKind::Ansi, Concern::ColourFile, record.ColourFilePath},
                    {FileKind::Plain, Concern::PlainFile, record.PlainFilePath}};
  }
  return screen;
}

}  // namespace yulira::display
