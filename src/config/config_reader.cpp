#include "config/config_reader.h"

#include "app/end_run.h"
#include "config/command_tail.h"
#include "config/file_name.h"
#include "config/usage_screen.h"
#include "config/value_reader.h"

namespace yulira::config {

ConfigValues ConfigRecord;

platform::FileIdentity ReadConfiguration(std::string_view typed_tail) {
  if (CommandTail.empty()) {
    ShowUsageScreen();
    EndRun(0);
  }
  CheckFileName(CommandTail);
  platform::InputFile file = platform::OpenForReading(typed_tail);
  ConfigStream stream;
  stream.file = &file;
  // Nothing after the fourth value is read; the file closes when this step ends.
  ConfigRecord.BbsName = ReadValue(stream);
  ConfigRecord.ColourCodeFlag = ReadValue(stream);
  ConfigRecord.ColourFilePath = ReadValue(stream);
  ConfigRecord.PlainFilePath = ReadValue(stream);
  return file.Identity();
}

}  // namespace yulira::config
