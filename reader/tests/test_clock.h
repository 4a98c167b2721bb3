#pragma once

// Fixed moments for tests that set the reader's clock.

#include <ctime>

namespace funnex::testing {

// Noon UTC on |day| December 2026: the 14th is a Monday, the 15th a Tuesday.
inline std::time_t December2026(int day) {
  constexpr std::time_t kFirstAtMidnight = 1796083200;  // 1 December 2026, 00:00 UTC
  return kFirstAtMidnight + (day - 1) * 86400 + 12 * 3600;
}

// A Tuesday, on which no update check runs.
inline std::time_t Tuesday() { return December2026(15); }

}  // namespace funnex::testing
