#pragma once

// Fixed moments for tests that set the reader's clock.

#include <ctime>

namespace funnex::testing {

// Noon UTC on |day| December 2026: the 14th is a Monday, the 15th a Tuesday.
inline std::time_t December2026(int day) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  return timegm(&tm);
}

// A Tuesday, on which no update check runs.
inline std::time_t Tuesday() { return December2026(15); }

}  // namespace funnex::testing
