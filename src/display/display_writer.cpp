#include "display/display_writer.h"

#include <string>
#include <vector>

#include "display/board_name.h"
#include "display/day_screen.h"
#include "display/display_path.h"
#include "platform/display_file.h"

namespace yulira::display {
namespace {

// Each file is written through a buffer of its own: one write for each of today's pictures.
size_t BufferSizeOf(FileKind kind) { return kind == FileKind::Wc ? 8192 : 4096; }

void WriteRows(platform::OutputFile& file, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    file.Write(row);
    file.Write("\r\n");
  }
}

}  // namespace

void WriteDisplayFiles(const config::ConfigRecord& record, double day_count,
                       const platform::FileIdentity& config_file) {
  const DayScreen screen = PlanDayScreen(record, day_count);
  // Every path is checked before any file is looked for, and every file is open before the
  // first row is written: the ANSI file and its twin take their places together or not at all.
  std::vector<platform::DisplayFileRequest> requests;
  for (const ScreenFile& file : screen.files) {
    CheckDisplayPath(file.path, file.concern);
    requests.push_back({file.path, BufferSizeOf(file.kind), file.concern});
  }
  platform::DisplayFiles display = platform::OpenDisplayFiles(requests, config_file);
  const BoardName converted = BoardNameInCp437(record.BbsName);
  const std::string_view bbs_name = Cp437Of(converted, record.BbsName);
  for (size_t index = 0; index < screen.files.size(); ++index) {
    const FileKind kind = screen.files[index].kind;
    WriteRows(display.files[index], FileRows(screen, kind, bbs_name));
  }
  platform::FinishDisplayFiles(display);
}

}  // namespace yulira::display
