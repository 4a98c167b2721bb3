#pragma once

#include <string_view>
#include <vector>

#include "reader/core/rule_file.h"

namespace funnex {

// Which of |rules| the walk over |page| is certain to fetch, whatever
// identifiers the earlier rules insert: true at i when the token of rules[i]
// is on the page at its turn in every possible walk. |page| is the page as
// the date rules left it.
//
// The answer errs only towards false: a rule that may or may not find its
// token is left to the walk, which then looks at the real page.
std::vector<bool> CertainFetches(std::string_view page, const std::vector<UrlRule>& rules);

}  // namespace funnex
