#include "config/config_reader.h"

#include "app/end_run.h"
#include "config/command_tail.h"
#include "config/file_name.h"
#include "config/usage_screen.h"
#include "config/value_reader.h"
#include "platform/files.h"

namespace yulira::config {

ConfigValues ConfigRecord;

void ReadConfiguration() {
  if (CommandTail.empty()) {
    ShowUsageScreen();
    EndRun(0);
  }
  CheckFileName(CommandTail);
  platform::InputFile file = platform::OpenForReading(CommandTail);
  ConfigStream stream;
  stream.file = &file;
  // Nothing after the fourth value is read; the file closes when this step ends.
  ConfigRecord.BbsName = ReadValue(stream);
  ConfigRecord.ColourCodeFlag = ReadValue(stream);
  ConfigRecord.ColourFilePath = ReadValue(stream);
  ConfigRecord.PlainFilePath = ReadValue(stream);
}

}  // namespace yulira::config
