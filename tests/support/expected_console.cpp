/*
 * Keeps the expected title banner in one table, from which the redirected text is built by leaving
 * out positions and colours.
 */
#include "expected_console.h"

namespace yulira::testing {

const std::vector<BannerRow>& BannerRows() {
  // Each indent is (79 - text length) / 2, rounded down: 16 characters get 31 spaces.
  static const std::vector<BannerRow> rows = {
      {5, 12, std::string(31, ' ') + "Yulira Xmas v1.0"},
      {6, 2, std::string(21, ' ') + "Copyright 1991 Brisel Board Software"},
      {7, 2, std::string(30, ' ') + "All Rights Reserved"},
      {8, 2, std::string(29, ' ') + "The Brisel Board BBS"},
      {9, 12, std::string(30, ' ') + "555-0142 * 555-0187"},
      {10, 12, std::string(26, ' ') + "Compiled : 8 December, 1991"},
  };
  return rows;
}

std::string RedirectedBanner() {
  std::string banner;
  for (const BannerRow& row : BannerRows()) banner += row.text + "\r\n";
  return banner;
}

}  // namespace yulira::testing
