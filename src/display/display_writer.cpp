#include "display/display_writer.h"

#include <string>
#include <vector>

#include "base/run_error.h"
#include "calendar/day_count.h"
#include "config/config_reader.h"
#include "config/path_rules.h"
#include "display/ansi_templates.h"
#include "display/display_choice.h"
#include "display/file_footer.h"
#include "display/wc_templates.h"
#include "platform/files.h"

namespace yulira::display {
namespace {

constexpr size_t kWcBufferSize = 8192;
constexpr size_t kAnsiBufferSize = 4096;
constexpr size_t kPlainBufferSize = 4096;

// A path that cannot name a file is refused before anything is opened: empty (52), one that ends
// in a directory separator (64), or one that breaks the file name rules.
void CheckDisplayPath(std::string_view path) {
  if (path.empty()) throw RunError(error::kBadFileNameOrNumber);
  if (path.back() == '/' || path.back() == '\\') throw RunError(error::kBadFileName);
  config::CheckFileName(path);
}

platform::OutputFile PrepareDisplayFile(std::string_view path, size_t buffer_size,
                                        const platform::FileIdentity& config_file) {
  CheckDisplayPath(path);
  return platform::OpenDisplayFile(path, buffer_size, config_file);
}

void WriteRows(platform::OutputFile& file, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    file.Write(row);
    file.Write("\r\n");
  }
}

void WriteWcFile(const config::ConfigValues& record, Design design, const std::string& count_text,
                 const platform::FileIdentity& config_file) {
  platform::OutputFile file = PrepareDisplayFile(record.ColourFilePath, kWcBufferSize, config_file);
  WriteRows(file, WcBody(design, record.BbsName, count_text));
  WriteRows(file, FileFooter(FileKind::Wc, design));
  platform::FinishDisplayFiles(file);
}

void WriteAnsiFiles(const config::ConfigValues& record, Design design,
                    const std::string& count_text, const platform::FileIdentity& config_file) {
  // Both files are open before the first row is written, and neither replaces its old file
  // until both are written and closed: a failure anywhere leaves the old pair as it was.
  platform::OutputFile ansi =
      PrepareDisplayFile(record.ColourFilePath, kAnsiBufferSize, config_file);
  CheckDisplayPath(record.PlainFilePath);
  if (config::SameFileName(record.ColourFilePath, record.PlainFilePath,
                           platform::CurrentDirectory())) {
    throw RunError(error::kFileAlreadyOpen);
  }
  platform::OutputFile plain =
      PrepareDisplayFile(record.PlainFilePath, kPlainBufferSize, config_file);
  if (plain.IsSameFileAs(ansi)) throw RunError(error::kFileAlreadyOpen);
  WriteRows(ansi, AnsiBody(design, record.BbsName, count_text));
  WriteRows(ansi, FileFooter(FileKind::Ansi, design));
  WriteRows(plain, PlainBody(design, record.BbsName, count_text));
  WriteRows(plain, FileFooter(FileKind::Plain, design));
  platform::FinishDisplayFiles(ansi, &plain);
}

}  // namespace

void WriteDisplayFiles(const config::ConfigValues& record, double day_count,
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
