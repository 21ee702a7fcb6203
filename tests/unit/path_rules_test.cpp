#include "config/path_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "error_of.h"

namespace yulira::config {
namespace {

// This host's answer for a path on drive C: (Windows has it, a POSIX host has no drives) and on
// drive Q: (which no test machine has).
#ifdef _WIN32
constexpr int kOnDriveC = 0;
#else
constexpr int kOnDriveC = 68;
#endif
constexpr int kOnDriveQ = 68;

TEST(CheckFileName, RefusesWhatCannotBeAFileName) {
  using namespace std::string_literals;
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {"/SRV/BBS/XMAS.CFG", 0},
      {"XMAS.CFG", 0},
      {"DIR\\SUB\\X.BBS", 0},
      {"A B.CFG  ", 0},
      {"\xB0\x80.CFG", 0},
      {"X-1_~!@#$%^&()'{}.CFG", 0},
      {"*.CFG", 64},
      {"X?.CFG", 64},
      {"\tX.CFG", 64},
      {"X\x01.CFG", 64},
      {"X\x1f", 64},
      {"A\"B", 64},
      {"A+B", 64},
      {"A,B", 64},
      {"A;B", 64},
      {"A<B", 64},
      {"A=B", 64},
      {"A>B", 64},
      {"A[B", 64},
      {"A]B", 64},
      {"A|B", 64},
      {"AB:C", 64},
      {"C:X:Y", 64},
      {":X", 64},
      {"1:X", 64},
      {"C:\\WC\\DISP\\HELLO3.BBS", kOnDriveC},
      {"c:x.bbs", kOnDriveC},
      {"Q:", kOnDriveQ},
      {"q:\\x.bbs", kOnDriveQ},
      {"C:*.BBS", 64},
      {"X\x7f", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testing::ErrorOf([&] { CheckFileName(c.path, Concern::CommandLine); }), c.error)
        << c.path;
}

}  // namespace
}  // namespace yulira::config
