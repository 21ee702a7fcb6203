/*
 * Plans the day's screen once and then builds each file's rows from that plan, so the ANSI file
 * and its twin share one design and one count text.
 */
#include "display/day_screen.h"

#include "calendar/day_count.h"
#include "display/ansi_templates.h"
#include "display/file_footer.h"
#include "display/wc_templates.h"

namespace yulira::display {

DayScreen PlanDayScreen(const config::ConfigRecord& record, double day_count) {
  DayScreen screen;
  screen.format = ChooseDisplayFormat(record.ColourCodeFlag);
  screen.design = ChooseDesign(calendar::ComputeDesignParity(day_count));
  screen.count_text = calendar::FormatCountText(day_count);
  if (screen.format == DisplayFormat::Wc) {
    screen.files = {{FileKind::Wc, Concern::ColourFile, record.ColourFilePath}};
  } else {
    // The writer opens and fills the files in this order, and matches each open file to its kind
    // by its index in this list.
    screen.files = {{FileKind::Ansi, Concern::ColourFile, record.ColourFilePath},
                    {FileKind::Plain, Concern::PlainFile, record.PlainFilePath}};
  }
  return screen;
}

std::vector<std::string> FileRows(const DayScreen& screen, FileKind kind,
                                  std::string_view cp437_name) {
  std::vector<std::string> rows;
  switch (kind) {
    case FileKind::Wc:
      rows = WcBody(screen.design, cp437_name, screen.count_text);
      break;
    case FileKind::Ansi:
      rows = AnsiBody(screen.design, cp437_name, screen.count_text);
      break;
    case FileKind::Plain:
      rows = PlainBody(screen.design, cp437_name, screen.count_text);
      break;
  }
  // FileFooter returns a vector by value that lives until the loop ends, so its rows can be moved
  // out instead of copied.
  for (std::string& row : FileFooter(kind, screen.design)) rows.push_back(std::move(row));
  return rows;
}

}  // namespace yulira::display
