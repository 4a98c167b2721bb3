#pragma once

// The application of comics.ini's rules to the page text (the rules
// themselves: rule_file.h).

#include <string>
#include <string_view>

#include "reader/core/rule_file.h"

namespace funnex {

// Replaces every occurrence of |token| in |page|, from left to right, by
// |text|; inserted text is never searched again. One pass over the page,
// which is rebuilt at most once. REQUIRES: |token| is not empty.
void ReplaceAll(std::string& page, std::string_view token, std::string_view text);

}  // namespace funnex
