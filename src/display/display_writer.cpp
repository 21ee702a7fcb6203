#include "display/display_writer.h"

#include <string>
#include <vector>

#include "app/run_error.h"
#include "calendar/day_count.h"
#include "config/config_reader.h"
#include "config/file_name.h"
#include "display/ansi_templates.h"
#include "display/display_choice.h"
#include "display/file_footer.h"
#include "display/same_file_name.h"
#include "display/wc_templates.h"
#include "platform/files.h"

namespace yulira::display {
namespace {

constexpr size_t kWcBufferSize = 8192;
constexpr size_t kAnsiBufferSize = 4096;
constexpr size_t kPlainBufferSize = 4096;

void CheckDisplayPath(std::string_view path) {
  if (path.empty()) throw RunError(error::kBadFileNameOrNumber);
  config::CheckFileName(path);
}

platform::OutputFile CreateDisplayFile(std::string_view path, size_t buffer_size) {
  CheckDisplayPath(path);
  return platform::CreateForWriting(path, buffer_size);
}

void WriteRows(platform::OutputFile& file, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    file.Write(row);
    file.Write("\r\n");
  }
}

void WriteWcFile(Design design, const std::string& count_text) {
  const config::ConfigValues& record = config::ConfigRecord;
  platform::OutputFile file = CreateDisplayFile(record.ColourFilePath, kWcBufferSize);
  WriteRows(file, WcBody(design, record.BbsName, count_text));
  WriteRows(file, FileFooter(FileKind::Wc, design));
  file.Close();
}

void WriteAnsiFiles(Design design, const std::string& count_text) {
  const config::ConfigValues& record = config::ConfigRecord;
  // Both files exist before the first row is written; a failure on the plain file leaves the
  // ANSI file created and empty.
  platform::OutputFile ansi = CreateDisplayFile(record.ColourFilePath, kAnsiBufferSize);
  CheckDisplayPath(record.PlainFilePath);
  if (SameFileName(record.ColourFilePath, record.PlainFilePath, platform::CurrentDirectory()) ||
      ansi.IsSameFileAs(record.PlainFilePath)) {
    throw RunError(error::kFileAlreadyOpen);
  }
  platform::OutputFile plain = CreateDisplayFile(record.PlainFilePath, kPlainBufferSize);
  WriteRows(ansi, AnsiBody(design, record.BbsName, count_text));
  WriteRows(ansi, FileFooter(FileKind::Ansi, design));
  WriteRows(plain, PlainBody(design, record.BbsName, count_text));
  WriteRows(plain, FileFooter(FileKind::Plain, design));
  ansi.Close();
  plain.Close();
}

}  // namespace

void WriteDisplayFiles() {
  const Design design = ChooseDesign(calendar::ComputeDesignParity(calendar::DayCount));
  const std::string count_text = calendar::FormatCountText(calendar::DayCount);
  if (ChooseDisplayFormat(config::ConfigRecord.ColourCodeFlag) == DisplayFormat::Wc) {
    WriteWcFile(design, count_text);
  } else {
    WriteAnsiFiles(design, count_text);
  }
}

}  // namespace yulira::display
