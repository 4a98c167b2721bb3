#pragma once

// Image addresses that a date rule can write: those that hold the day's date.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace funnex::suggest {

// An address split around the part a date rule yields.
struct DatePath {
  int dayOffset = 0;   // the rule's day count: 0 the base date, 1 the day before
  std::string prefix;  // the address before the rule's text
  std::string format;  // the rule's text, for DateRuleText
  std::string suffix;  // the address after it
};

// When the path of |address| holds the date |dayOffset| days before
// |baseDate| (dayOffset 0, 1 or -1, tried in that order) in a usual form
// (20261215, 2026-12-15, 2026/12/15, 121526, ...), and nothing else in it
// looks like it changes with the day (a number of three digits or more, a
// code of letters and digits), and the file name follows wholly from the
// date (the date's forms, a short fixed prefix, an extension), the split whose format writes the
// date parts and what lies between them. A bare year or year and month count only beside a whole
// date. Empty otherwise, and when the formatted text would be longer than a date rule's text may
// be.
std::optional<DatePath> FindDatePath(std::string_view address, const std::tm& baseDate);

}  // namespace funnex::suggest
