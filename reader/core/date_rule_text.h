#pragma once

// The texts of the date rules of comics.ini. Every date counts from one base
// date: the time of a clock that runs five hours behind UTC, whatever the
// computer's own time zone.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace funnex {

// The longest text a date rule yields; longer results are cut to this.
constexpr size_t kMaxDateRuleText = 49;

// The broken-down time, as UTC, of |now| minus five hours. Its
// daylight-saving flag is 0.
std::tm BaseDate(std::time_t now);

// |date| moved by |days| whole days (negative: back), with the time of day
// kept and weekday and day of the year worked out afresh. The calendar is
// counted as UTC, so no zone's daylight saving can move the date.
std::tm AddDays(const std::tm& date, long long days);

// Formats |date| by |format| with these conversions, in English, whatever
// the C library or locale would do:
//   %a %A %b %B    weekday and month names, abbreviated and in full
//   %d %H %I %j %m %M %S %U %w %W %y %Y   numbers with leading zeros;
//                  "%#" instead of "%" drops the leading zeros
//   %p             AM or PM
//   %x %X %c       1/12/03, 9:05:07, and both with a blank between
//   %#x %#c        Sunday, January 12, 2003; and that, a blank and %X
//   %z %Z          the local zone's name; its daylight-saving name when the
//                  local zone keeps daylight saving on |date|'s fields
//   %%             one "%"
// "%" with any other character (or none) gives nothing. Characters outside
// conversions are copied. The result is cut at kMaxDateRuleText characters.
// REQUIRES: |date|'s fields lie in their ranges, as BaseDate and AddDays give
// them.
std::string FormatDate(std::string_view format, const std::tm& date);

// The text of the date rule (|name|, |dayOffset|, |text|) for the day
// |dayOffset| days before |baseDate|:
// - a name beginning with "SUNDAY": |text| on a Sunday, else "";
// - a name beginning with "WEEKDAY": |text| on Monday to Saturday, else "";
// - otherwise |text| is a format for FormatDate, where exactly "%u" gives
//   the ISO weekday, "1" for Monday to "7" for Sunday.
// The result has at most kMaxDateRuleText characters.
std::string DateRuleText(std::string_view name, int dayOffset, std::string_view text,
                         const std::tm& baseDate);

}  // namespace funnex
