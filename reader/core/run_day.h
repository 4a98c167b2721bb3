#pragma once

// The day a run is for. Days are counted as whole days since 1 January 1970
// on the calendar of the date rules (see date_rule_text.h); a run made with
// --date uses another day than today's.

#include <ctime>
#include <optional>
#include <string>

namespace funnex {

// The day of |date|'s year, month and day fields.
long DayNumber(const std::tm& date);

// The day of a calendar date; the date must be a real one.
long DayNumber(int year, int month, int day);

// "YYYY-MM-DD" of |day|.
std::string DayName(long day);

// The day that "YYYY-MM-DD" names; nothing for any other text or a date that
// does not exist.
std::optional<long> ParseDayName(const std::string& name);

// The base date of a run at |now|: BaseDate(now), or, when |day| is set,
// that day at the same time of day.
std::tm RunBaseDate(std::time_t now, const std::optional<long>& day);

}  // namespace funnex
