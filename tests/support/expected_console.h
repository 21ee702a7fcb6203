#pragma once

#include <string>
#include <vector>

namespace yulira::testing {

// One row of the title banner: where it stands, its colour and its text after centering.
struct BannerRow {
  int row;
  int colour;
  std::string text;
};

// Rows 5 to 10 of every run's screen.
const std::vector<BannerRow>& BannerRows();

// The banner as a redirected console carries it: the same rows, each ended by CR LF.
std::string RedirectedBanner();

}  // namespace yulira::testing
