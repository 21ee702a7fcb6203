#include "config/config_reader.h"

#include "config/path_rules.h"
#include "config/value_reader.h"

namespace yulira::config {

ConfigurationFile ReadConfiguration(std::string_view typed_tail) {
  CheckFileName(typed_tail);
  platform::InputFile file = platform::OpenForReading(typed_tail);
  ConfigStream stream;
  stream.file = &file;
  SkipByteOrderMark(stream);
  // Nothing after the fourth value is read; the file closes when this step ends. The values
  // are read in file order.
  std::string bbs_name = ReadValue(stream);
  std::string colour_code_flag = ReadValue(stream);
  std::string colour_file_path = ReadValue(stream);
  std::string plain_file_path = ReadValue(stream);
  return {{std::move(bbs_name), std::move(colour_code_flag), std::move(colour_file_path),
           std::move(plain_file_path)},
          file.Identity()};
}

}  // namespace yulira::config
