#include "display/display_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "display/board_name.h"
#include "display/day_screen.h"
#include "display/display_path.h"
#include "replace/display_host.h"
#include "replace/display_sequence.h"

namespace yulira::display {
namespace {

// Each file is written through a buffer of its own: one write for each of today's pictures.
size_t BufferSizeOf(FileKind kind) { return kind == FileKind::Wc ? 8192 : 4096; }

void WriteRows(replace::WritingHost& host, replace::OpenFiles& open, size_t file,
               const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    replace::WriteToDisplayFile(host, open, file, row);
    replace::WriteToDisplayFile(host, open, file, "\r\n");
  }
}

}  // namespace

void WriteDisplayFiles(const config::ConfigRecord& record, double day_count,
                       const platform::FileIdentity& config_file) {
  const DayScreen screen = PlanDayScreen(record, day_count);
  std::vector<replace::SequenceFile> files;
  for (const ScreenFile& file : screen.files) {
    files.push_back({file.path, file.concern, BufferSizeOf(file.kind)});
  }
  // Every file is open before the first row is written: the ANSI file and its twin take their
  // places together or not at all. The host goes last: a failure removes its new files.
  CheckDisplayPaths(files);
  const std::unique_ptr<replace::WritingHost> host = replace::MakeRunHost();
  replace::OpenFiles open = replace::OpenDisplayFilesToWrite(*host, files, config_file);
  const BoardName converted = BoardNameInCp437(record.BbsName);
  const std::string_view bbs_name = Cp437Of(converted, record.BbsName);
  for (size_t index = 0; index < screen.files.size(); ++index) {
    WriteRows(*host, open, index, FileRows(screen, screen.files[index].kind, bbs_name));
  }
  replace::FinishDisplayFiles(*host, open);
}

}  // namespace yulira::display
