#pragma once

// The images of a page that may be its comic, best first. Logos, icons,
// navigation, thumbnails, tracking pixels and the larger srcset variants are
// left out; the rest are ranked by what the page says about them.

#include <string>
#include <string_view>
#include <vector>

#include "reader/suggest/html_scan.h"

namespace funnex::suggest {

struct Candidate {
  std::string address;  // absolute http or https
  int score = 0;
  // What made it rank, in words, such as "<img> in \"cc-comicbody\"".
  std::vector<std::string> reasons;
};

// The candidates of |scan|, whose references resolve against |pageUrl|, the
// address the page was finally fetched from. Higher scores first; among
// equal scores, the one the page names first. An address is left out when
// every place that names it is a decoy.
std::vector<Candidate> RankCandidates(const PageScan& scan, std::string_view pageUrl);

// The words of an id or class value: split at every character that is not
// a letter or digit and where a lower-case letter meets an upper-case one
// ("MainNav" gives "main" and "nav"), lower-cased.
std::vector<std::string> NameWords(std::string_view name);

}  // namespace funnex::suggest
