/*
 * Does the date arithmetic and text formatting of date rules on a clock five hours behind UTC.
 * BaseDate reads that clock from a time_t, and AddDays moves a broken-down date by whole days,
 * going through a count of days since 1970-01-01 and back. FormatDate expands a strftime-like
 * format through its own conversion table, with English names from its own arrays. DateRuleText
 * steps the base date back by a rule's offset and then either keeps the text only on Sundays or on
 * other days, or formats it; results are cut to kMaxDateRuleText bytes.
 */
#include "reader/core/date_rule_text.h"

#include <time.h>  // tzname

#include <cstdio>

namespace funnex {
namespace {

// The base clock runs this far behind UTC.
constexpr std::time_t kBaseClockLag = 5 * 60 * 60;

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Rounds toward negative infinity where / rounds toward zero: FloorDiv(-1, 12) is -1, not 0, and
// FloorMod(-1, 12) is 11.
long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long FloorMod(long long a, long long b) { return a - FloorDiv(a, b) * b; }

// Days since 1970-01-01 of |day| |month| (1 to 12) |year| in the proleptic
// Gregorian calendar. |day| may lie outside the month; it then counts on.
long long DaysFromCivil(long long year, int month, long long day) {
  // Counting years from March puts the leap day at a year's end; the day-of-year formula maps
  // March to 0 and February to 11.
  year -= month <= 2;
  const long long era = FloorDiv(year, 400);
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Traced for 1970-01-01: year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
  // 135080, and 4 × 146097 + 135080 - 719468 gives 0.
  return era * 146097 + dayOfEra - 719468;
}

// Sets the date fields of |date| (year to day of the year) to the day |days|
// days after 1970-01-01.
void SetCivilFromDays(long long days, std::tm& date) {
  const long long shifted = days + 719468;
  const long long era = FloorDiv(shifted, 146097);
  const long long dayOfEra = shifted - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;  // March is 0
  const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February belong to the March-based year before, hence the + 1 for them.
  const long long year = yearOfEra + era * 400 + (month <= 2);
  date.tm_year = static_cast<int>(year - 1900);
  date.tm_mon = static_cast<int>(month - 1);
  date.tm_mday = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  date.tm_wday = static_cast<int>(FloorMod(days + 4, 7));  // 1970-01-01 was a Thursday
  // Hour, minute and second fields are left as they were.
  date.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
}

long long DaysOf(const std::tm& date) {
  // Out-of-range months carry into the year: tm_mon 13 reads as February of the next year, -1 as
  // December of the year before.
  const long long year = date.tm_year + 1900LL + FloorDiv(date.tm_mon, 12);
  const int month = static_cast<int>(FloorMod(date.tm_mon, 12)) + 1;
  return DaysFromCivil(year, month, date.tm_mday);
}

// The name of the local zone for |date|'s fields taken as local time: its
// daylight-saving name when the zone keeps daylight saving then.
std::string ZoneName(const std::tm& date) {
  std::tm local = date;
  local.tm_isdst = -1;
  // The -1 makes mktime decide daylight saving for the local zone and write it back to tm_isdst.
  std::mktime(&local);
  return tzname[local.tm_isdst > 0 ? 1 : 0];
}

void AppendNumber(std::string& out, long long value, int width, bool dropZeros) {
  char digits[32];
  // The * takes the width from the argument; width 1 means no padding, so 5 prints "05" at width 2
  // and "5" with dropZeros.
  std::snprintf(digits, sizeof digits, "%0*lld", dropZeros ? 1 : width, value);
  out += digits;
}

void AppendShortDate(std::string& out, const std::tm& date) {
  AppendNumber(out, date.tm_mon + 1, 1, true);
  out += '/';
  AppendNumber(out, date.tm_mday, 1, true);
  out += '/';
  // tm_mon 2, tm_mday 5 and a year ending in 07 give "3/5/07".
  AppendNumber(out, FloorMod(date.tm_year + 1900LL, 100), 2, false);
}

void AppendLongDate(std::string& out, const std::tm& date) {
  out += kWeekdays[date.tm_wday];
  out += ", ";
  out += kMonths[date.tm_mon];
  out += ' ';
  AppendNumber(out, date.tm_mday, 2, false);
  out += ", ";
  // The epoch gives "Thursday, January 01, 1970".
  AppendNumber(out, date.tm_year + 1900LL, 4, false);
}

void AppendTime(std::string& out, const std::tm& date) {
  AppendNumber(out, date.tm_hour, 1, true);
  out += ':';
  AppendNumber(out, date.tm_min, 2, false);
  out += ':';
  AppendNumber(out, date.tm_sec, 2, false);
}

// Appends the conversion |letter| (after "%", with |alt| for "#") of |date|.
// Unknown letters append nothing.
void AppendConversion(std::string& out, char letter, bool alt, const std::tm& date) {
  // Hours 0 and 12 both read as 12 on the 12-hour clock.
  const int hour12 = date.tm_hour % 12 == 0 ? 12 : date.tm_hour % 12;
  // Renumbers weekdays so Monday is 0 and Sunday 6, for %W.
  const int mondayWeekday = (date.tm_wday + 6) % 7;
  switch (letter) {
    case 'a':
      out.append(kWeekdays[date.tm_wday], 3);
      break;
    case 'A':
      out += kWeekdays[date.tm_wday];
      break;
    case 'b':
      out.append(kMonths[date.tm_mon], 3);
      break;
    case 'B':
      out += kMonths[date.tm_mon];
      break;
    case 'c':
      alt ? AppendLongDate(out, date) : AppendShortDate(out, date);
      out += ' ';
      AppendTime(out, date);
      break;
    case 'd':
      AppendNumber(out, date.tm_mday, 2, alt);
      break;
    case 'H':
      AppendNumber(out, date.tm_hour, 2, alt);
      break;
    case 'I':
      AppendNumber(out, hour12, 2, alt);
      break;
    case 'j':
      AppendNumber(out, date.tm_yday + 1, 3, alt);
      break;
    case 'm':
      AppendNumber(out, date.tm_mon + 1, 2, alt);
      break;
    case 'M':
      AppendNumber(out, date.tm_min, 2, alt);
      break;
    case 'p':
      out += date.tm_hour < 12 ? "AM" : "PM";
      break;
    case 'S':
      AppendNumber(out, date.tm_sec, 2, alt);
      break;
    case 'U':
      // Weeks begin on Sunday, and days before the year's first Sunday are week 0: tm_yday 0 on a
      // Thursday gives (0 + 7 - 4) / 7 = 0, and the Sunday three days later gives (3 + 7 - 0) / 7
      // = 1.
      AppendNumber(out, (date.tm_yday + 7 - date.tm_wday) / 7, 2, alt);
      break;
    case 'w':
      AppendNumber(out, date.tm_wday, 1, alt);
      break;
    case 'W':
      AppendNumber(out, (date.tm_yday + 7 - mondayWeekday) / 7, 2, alt);
      break;
    case 'x':
      alt ? AppendLongDate(out, date) : AppendShortDate(out, date);
      break;
    case 'X':
      AppendTime(out, date);
      break;
    case 'y':
      AppendNumber(out, FloorMod(date.tm_year + 1900LL, 100), 2, alt);
      break;
    case 'Y':
      AppendNumber(out, date.tm_year + 1900LL, 4, alt);
      break;
    case 'z':
    // Both letters append the zone's name, not a numeric offset.
    case 'Z':
      out += ZoneName(date);
      break;
    case '%':
      out += '%';
      break;
    default:
      break;
  }
}

std::string Cut(std::string text) {
  if (text.size() > kMaxDateRuleText) text.resize(kMaxDateRuleText);
  return text;
}

}  // namespace

std::tm BaseDate(std::time_t now) {
  const std::time_t clock = now - kBaseClockLag;
  std::tm date{};
  // If gmtime fails, the fields stay zero.
  if (const std::tm* utc = std::gmtime(&clock)) date = *utc;
  date.tm_isdst = 0;
  return date;
}

std::tm AddDays(const std::tm& date, long long days) {
  std::tm moved = date;
  SetCivilFromDays(DaysOf(date) + days, moved);
  return moved;
}

std::string FormatDate(std::string_view format, const std::tm& date) {
  std::string out;
  // The size check stops work once the limit is reached; one conversion may still run past it,
  // which Cut then trims.
  for (size_t i = 0; i < format.size() && out.size() < kMaxDateRuleText; ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    const bool alt = i + 1 < format.size() && format[i + 1] == '#';
    if (alt) ++i;
    // A "%" or "%#" at the very end of the format appends nothing.
    if (++i < format.size()) AppendConversion(out, format[i], alt, date);
  }
  return Cut(std::move(out));
}

std::string DateRuleText(std::string_view name, int dayOffset, std::string_view text,
                         const std::tm& baseDate) {
  const std::tm day = AddDays(baseDate, -static_cast<long long>(dayOffset));
  const bool sunday = day.tm_wday == 0;
  // Rules whose name starts with SUNDAY keep their text only on Sundays, WEEKDAY rules only on the
  // other days.
  if (name.starts_with("SUNDAY")) return Cut(std::string(sunday ? text : ""));
  if (name.starts_with("WEEKDAY")) return Cut(std::string(sunday ? "" : text));
  // Sunday gives 7 and Monday to Saturday keep tm_wday's 1 to 6, as in ISO weekday numbers.
  if (text == "%u") return sunday ? "7" : std::to_string(day.tm_wday);
  return FormatDate(text, day);
}

}  // namespace funnex
