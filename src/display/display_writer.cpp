#include "display/display_writer.h"

#include <string>
#include <vector>

#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/config_reader.h"
#include "display/ansi_templates.h"
#include "display/board_name.h"
#include "display/display_choice.h"
#include "display/display_path.h"
#include "display/file_footer.h"
#include "display/wc_templates.h"
#include "platform/display_file.h"

namespace yulira::display {
namespace {

constexpr size_t kWcBufferSize = 8192;
constexpr size_t kAnsiBufferSize = 4096;
constexpr size_t kPlainBufferSize = 4096;

void WriteRows(platform::OutputFile& file, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    file.Write(row);
    file.Write("\r\n");
  }
}

void WriteWcFile(const config::ConfigRecord& record, Design design, const std::string& count_text,
                 const platform::FileIdentity& config_file) {
  CheckDisplayPath(record.ColourFilePath, Concern::ColourFile);
  const platform::DisplayFileRequest requests[] = {
      {record.ColourFilePath, kWcBufferSize, Concern::ColourFile}};
  platform::DisplayFiles display = platform::OpenDisplayFiles(requests, config_file);
  WriteRows(display.files[0], WcBody(design, BoardNameInCp437(record.BbsName).cp437, count_text));
  WriteRows(display.files[0], FileFooter(FileKind::Wc, design));
  platform::FinishDisplayFiles(display);
}

void WriteAnsiFiles(const config::ConfigRecord& record, Design design,
                    const std::string& count_text, const platform::FileIdentity& config_file) {
  // Both paths are checked before either file is looked for, and both files are open before the
  // first row is written; they take their places together or not at all.
  CheckDisplayPath(record.ColourFilePath, Concern::ColourFile);
  CheckDisplayPath(record.PlainFilePath, Concern::PlainFile);
  const platform::DisplayFileRequest requests[] = {
      {record.ColourFilePath, kAnsiBufferSize, Concern::ColourFile},
      {record.PlainFilePath, kPlainBufferSize, Concern::PlainFile}};
  platform::DisplayFiles display = platform::OpenDisplayFiles(requests, config_file);
  platform::OutputFile& ansi = display.files[0];
  platform::OutputFile& plain = display.files[1];
  const std::string bbs_name = BoardNameInCp437(record.BbsName).cp437;
  WriteRows(ansi, AnsiBody(design, bbs_name, count_text));
  WriteRows(ansi, FileFooter(FileKind::Ansi, design));
  WriteRows(plain, PlainBody(design, bbs_name, count_text));
  WriteRows(plain, FileFooter(FileKind::Plain, design));
  platform::FinishDisplayFiles(display);
}

}  // namespace

void WriteDisplayFiles(const config::ConfigRecord& record, double day_count,
                       const platform::FileIdentity& config_file) {
  const Design design = ChooseDesign(calendar::ComputeDesignParity(day_count));
  const std::string count_text = calendar::FormatCountText(day_count);
  if (ChooseDisplayFormat(record.ColourCodeFlag) == DisplayFormat::Wc) {
    WriteWcFile(record, design, count_text, config_file);
  } else {
    WriteAnsiFiles(record, design, count_text, config_file);
  }
}

}  // namespace yulira::display
