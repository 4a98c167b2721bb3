#pragma once

#include <string_view>

namespace funnex {

// The seconds a Retry-After header's value asks to wait: 1 to 9 decimal
// digits, blanks around them allowed. -1 for an absent value, for the
// HTTP-date form (which no fetch of ours waits for) and for anything else.
long ParseRetryAfter(std::string_view value);

}  // namespace funnex
