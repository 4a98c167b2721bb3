#pragma once

// A line-by-line reading of comics.ini that names each line that is not a
// rule of a known form, and why. The reader of the run (rule_file.h) reads
// such lines without a word and gets a wrong page; this is for the user
// who asks (funnex --check).

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace funnex {

struct RuleLineProblem {
  int line = 0;      // from 1
  std::string text;  // the line as it stands
  std::string why;
};

// The problems of |text| (comics.ini, line ends as LF), in line order. Date
// rule texts are tried on the day of |baseDate| to find those that are cut.
std::vector<RuleLineProblem> CheckRuleLines(std::string_view text, const std::tm& baseDate);

}  // namespace funnex
