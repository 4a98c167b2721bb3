#pragma once

#include <string_view>
#include <vector>

#include "reader/core/rule_file.h"

namespace funnex {

// Told by the token walk how the page takes shape, so that work on the
// parts already final can start before the walk ends.
class WalkWatcher {
 public:
  virtual ~WalkWatcher() = default;

  // |page| as it stands before rules[next] takes its turn: the date rules
  // and rules[0 .. next) are done, and only the tokens of rules[next ..]
  // may still change it. Called once before the first rule and once after
  // each rule that replaced its token; next == rules.size() for the final
  // page. Called on the walk's thread.
  virtual void Walked(std::string_view page, const std::vector<UrlRule>& rules, size_t next) = 0;
};

}  // namespace funnex
