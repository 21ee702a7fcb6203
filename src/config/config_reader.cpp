#include "config/config_reader.h"

#include "config/path_rules.h"
#include "config/value_reader.h"

namespace yulira::config {
namespace {

std::string ReadNextValue(ConfigStream& stream, std::vector<std::string>* values_read) {
  std::string value = ReadValue(stream);
  if (values_read != nullptr) values_read->push_back(value);
  return value;
}

}  // namespace

ConfigurationFile ReadConfiguration(std::string_view command_tail,
                                    std::vector<std::string>* values_read) {
  CheckFileName(command_tail);
  platform::InputFile file = platform::OpenForReading(command_tail);
  ConfigStream stream;
  stream.file = &file;
  SkipByteOrderMark(stream);
  // Nothing after the fourth value is read; the file closes when this step ends. The values
  // are read in file order.
  std::string bbs_name = ReadNextValue(stream, values_read);
  std::string colour_code_flag = ReadNextValue(stream, values_read);
  std::string colour_file_path = ReadNextValue(stream, values_read);
  std::string plain_file_path = ReadNextValue(stream, values_read);
  return {{std::move(bbs_name), std::move(colour_code_flag), std::move(colour_file_path),
           std::move(plain_file_path)},
          file.Identity()};
}

}  // namespace yulira::config
