#include "display/display_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "display/ansi_templates.h"
#include "display/board_name.h"
#include "display/day_screen.h"
#include "display/display_sequence.h"
#include "display/file_footer.h"
#include "display/wc_templates.h"
#include "platform/display_host.h"

namespace yulira::display {
namespace {

// Each file is written through a buffer of its own: one write for each of today's pictures.
size_t BufferSizeOf(FileKind kind) { return kind == FileKind::Wc ? 8192 : 4096; }

std::vector<std::string> BodyOf(FileKind kind, const DayScreen& screen,
                                const std::string& bbs_name) {
  switch (kind) {
    case FileKind::Wc:
      return WcBody(screen.design, bbs_name, screen.count_text);
    case FileKind::Ansi:
      return AnsiBody(screen.design, bbs_name, screen.count_text);
    case FileKind::Plain:
      break;
  }
  return PlainBody(screen.design, bbs_name, screen.count_text);
}

void WriteRows(platform::DisplayHost& host, OpenFiles& open, size_t file,
               const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    WriteToDisplayFile(host, open, file, row);
    WriteToDisplayFile(host, open, file, "\r\n");
  }
}

}  // namespace

void WriteDisplayFiles(const config::ConfigRecord& record, double day_count,
                       const platform::FileIdentity& config_file) {
  const DayScreen screen = PlanDayScreen(record, day_count);
  std::vector<SequenceFile> files;
  for (const ScreenFile& file : screen.files) {
    files.push_back({file.path, file.concern, BufferSizeOf(file.kind)});
  }
  // Every file is open before the first row is written: the ANSI file and its twin take their
  // places together or not at all. The host goes last: a failure removes its new files.
  const std::unique_ptr<platform::DisplayHost> host = platform::MakeRunHost();
  OpenFiles open = OpenDisplayFiles(*host, files, config_file);
  const std::string bbs_name = BoardNameInCp437(record.BbsName).cp437;
  for (size_t index = 0; index < screen.files.size(); ++index) {
    const FileKind kind = screen.files[index].kind;
    WriteRows(*host, open, index, BodyOf(kind, screen, bbs_name));
    WriteRows(*host, open, index, FileFooter(kind, screen.design));
  }
  FinishDisplayFiles(*host, open);
}

}  // namespace yulira::display
