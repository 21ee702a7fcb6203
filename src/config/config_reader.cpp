#include "config/config_reader.h"

#include "base/run_error.h"
#include "config/path_rules.h"
#include "config/value_reader.h"

namespace yulira::config {

ConfigurationFile ReadConfiguration(std::string_view command_tail,
                                    std::vector<std::string>* values_read) {
  CheckFileName(command_tail, Concern::CommandLine);
  platform::InputFile file = platform::OpenForReading(command_tail, Concern::CommandLine);
  ConfigStream stream;
  stream.file = &file;
  SkipByteOrderMark(stream);
  std::vector<std::string> own_values;
  std::vector<std::string>& values = values_read != nullptr ? *values_read : own_values;
  // The four values in file order. Reading stops where the fourth ends; what the blocks read by
  // then hold after it is not used. The file closes when this step ends.
  while (values.size() < 4) ReadValue(stream, values);
  // The caller's list keeps its values; the run's own gives them up.
  const auto take = [&](size_t index) {
    return values_read != nullptr ? values[index] : std::move(values[index]);
  };
  return {{take(0), take(1), take(2), take(3)}, file.Identity()};
}

}  // namespace yulira::config
