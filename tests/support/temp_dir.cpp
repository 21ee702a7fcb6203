#include "temp_dir.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace yulira::testing {

TempDir::TempDir() {
  // Digits only: the program looks names up without regard to case, so two test directories
  // must never differ in case alone.
  static int counter = 0;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  do {
    path_ = std::filesystem::temp_directory_path() /
            ("yulira-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
  } while (!std::filesystem::create_directory(path_));
  // Tests that run as an unprivileged user must be able to enter and write the directory; sticky,
  // like /tmp, so that a root run still trusts the configuration root put there.
  std::filesystem::permissions(path_,
                               std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace yulira::testing
