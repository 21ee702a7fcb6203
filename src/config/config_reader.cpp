#include "config/config_reader.h"

#include <new>

#include "base/ascii.h"
#include "base/run_error.h"
#include "config/path_rules.h"
#include "config/value_reader.h"

namespace yulira::config {
namespace {

// Why four values were not there, from those that were and how the data ended: a quote that
// nothing closes takes the rest of the file into one value; a Ctrl-Z ends the data before the
// file's end; a WC!3.x configuration's fourth line is empty, and editors drop an empty last line.
std::string EndedEarlyReason(const std::vector<std::string>& values, const ConfigStream& stream) {
  std::string reason = std::string(stream.ended_at_ctrl_z ? "the data ends at a Ctrl-Z byte after "
                                                          : "the file ends after ") +
                       std::to_string(values.size()) + (values.size() == 1 ? " value" : " values");
  if (stream.quote_left_open) {
    return reason + "; value " + std::to_string(values.size()) +
           " opens a double quote that nothing closes";
  }
  if (values.size() == 3 && base::AsciiUpper(values[1]) == "WC") {
    return reason + "; a WC!3.x configuration needs an empty fourth line";
  }
  return reason + "; it needs four: the board's name, the format, the colour file, the plain file";
}

std::string ReadNextValue(ConfigStream& stream, const platform::InputFile& file,
                          std::vector<std::string>& values) {
  const size_t number = values.size() + 1;  // the value at hand, also once it is kept
  try {
    values.push_back(ReadValue(stream));
    return values.back();
  } catch (const RunError& raised) {
    // The reader knows neither the file nor how many values came before.
    const std::string reason = raised.Number() == error::kInputPastEnd
                                   ? EndedEarlyReason(values, stream)
                                   : raised.Reason();
    Raise(raised.Number(), Concern::CommandLine, file.Path(), reason);
  } catch (const std::bad_alloc&) {
    // What the value had taken is freed by now; the error names the file and the value.
    Raise(error::kOutOfMemory, Concern::CommandLine, file.Path(),
          "value " + std::to_string(number) + " is too large for the memory the run may have");
  }
}

}  // namespace

ConfigurationFile ReadConfiguration(std::string_view command_tail,
                                    std::vector<std::string>* values_read) {
  CheckFileName(command_tail, Concern::CommandLine);
  platform::InputFile file = platform::OpenForReading(command_tail, Concern::CommandLine);
  ConfigStream stream;
  stream.file = &file;
  SkipByteOrderMark(stream);
  std::vector<std::string> own_values;
  std::vector<std::string>& values = values_read != nullptr ? *values_read : own_values;
  // Nothing after the fourth value is read; the file closes when this step ends. The values
  // are read in file order.
  std::string bbs_name = ReadNextValue(stream, file, values);
  std::string colour_code_flag = ReadNextValue(stream, file, values);
  std::string colour_file_path = ReadNextValue(stream, file, values);
  std::string plain_file_path = ReadNextValue(stream, file, values);
  return {{std::move(bbs_name), std::move(colour_code_flag), std::move(colour_file_path),
           std::move(plain_file_path)},
          file.Identity(),
          stream.form != TextForm::Bytes};
}

}  // namespace yulira::config
