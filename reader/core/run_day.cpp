/*
 * Converts between calendar dates, day numbers counted from 1970-01-01, and "YYYY-MM-DD" text. Two
 * inverse conversions count years from March, so a leap day falls at the year's end. ParseDayName
 * checks its result by turning the day back into text, and RunBaseDate moves today's base date by
 * the difference in day numbers.
 */
#include "reader/core/run_day.h"

#include <cstdio>

#include "reader/core/date_rule_text.h"

namespace funnex {
namespace {

// Proleptic Gregorian calendar, years from 1 on, as days since 1970-01-01.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // With years counted from March, 29 February comes last, so January and February belong to the
  // year before. For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long* y, unsigned* m, unsigned* d) {
  // Shifts day 0 to the March-based epoch that the forward conversion subtracts; day 0 traces back
  // to year 1970, month 1, day 1.
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long>(yoe) + era * 400 + (*m <= 2);
}

}  // namespace

long DayNumber(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

long DayNumber(const std::tm& date) {
  return DayNumber(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

std::string DayName(long day) {
  long y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(day, &y, &m, &d);
  char text[32];
  std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y, m, d);
  return text;
}

std::optional<long> ParseDayName(const std::string& name) {
  if (name.size() != 10 || name[4] != '-' || name[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (name[i] - '0');
    }
  }
  // Year 0 and month 0 or 13 stop here; a day up to 99 passes on to the round-trip check below.
  if (fields[0] < 1 || fields[1] < 1 || fields[1] > 12 || fields[2] < 1) return std::nullopt;
  const long day = DayNumber(fields[0], fields[1], fields[2]);
  // A day past the month's end lands in the next month.
  if (DayName(day) != name) return std::nullopt;
  return day;
}

std::tm RunBaseDate(std::time_t now, const std::optional<long>& day) {
  const std::tm today = BaseDate(now);
  if (!day) return today;
  return AddDays(today, *day - DayNumber(today));
}

}  // namespace funnex
