#pragma once

// A line-by-line reading of comics.ini that names each line that is not a
// rule of a known form, and why. The reader of the run (rule_file.h) reads
// such lines as best it can and gets a wrong page; funnex --check names
// each of them, and a run names their numbers in one line.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace funnex {

struct RuleLineProblem {
  int line = 0;      // from 1
  std::string text;  // the line as it stands
  std::string why;
  // True when the line is no rule at all (a field missing or empty, a
  // comment, an empty line), so that the rules around it are read wrongly;
  // false for a rule that is read, but not as meant (a host with http://,
  // a day count that is not a whole number or is negative, a cut text).
  bool notARule = false;
};

// The problems of |text| (comics.ini, line ends as LF), in line order. Date
// rule texts are tried on the day of |baseDate| to find those that are cut.
// Empty lines at the end of the file harm nothing and are not named.
std::vector<RuleLineProblem> CheckRuleLines(std::string_view text, const std::tm& baseDate);

// The one line a run prints on standard error for the problems of
// CheckRuleLines() that are no rules ("comics.ini: lines 3 and 7 are not
// rules; funnex --check names them"), without its line end. Empty when
// every line is a rule.
std::string NotRulesWarning(const std::vector<RuleLineProblem>& problems);

}  // namespace funnex
