/*
 * Tests the date helpers. BaseDate turns a Unix time into a date five hours behind UTC,
 * DateRuleText chooses or formats a rule's text for a day some offset before that date, and
 * FormatDate expands strftime-like conversions. A positive offset goes back in time, so from the
 * Sunday base, offset 1 is Saturday, 11 January. ScopedTimeZone lets a test change TZ and puts
 * back the old value, or null if there was none.
 */
#include "reader/core/date_rule_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <optional>
#include <string>

#include "tests/test_platform.h"

namespace funnex {
namespace {

// 13 January 2003, 03:00 UTC: the base date is Sunday, 12 January, 22:00.
constexpr std::time_t kSundayEvening = 1042426800;
constexpr std::time_t kHour = 3600;

// Puts the process into time zone |zone| for the life of the object.
class ScopedTimeZone {
 public:
  // The old value is copied, since the storage getenv returns may change once TZ is set.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) previous_ = old;
    comics::testing::SetTimeZoneVariable(zone);
  }
  ~ScopedTimeZone() {
    comics::testing::SetTimeZoneVariable(previous_ ? previous_->c_str() : nullptr);
  }

 private:
  std::optional<std::string> previous_;
};

// Date, time and weekday in one string, so each case checks all of them.
std::string Ymd(const std::tm& date) { return FormatDate("%Y%m%d %H:%M:%S %a", date); }

TEST(BaseDateTest, RunsFiveHoursBehindUtc) {
  // kSundayEvening is 03:00 UTC on Monday, so the shift gives Sunday 22:00. Two hours later the
  // date crosses to Monday, and time 0 gives 31 December 1969.
  struct Case {
    std::time_t now;
    const char* expected;
  } cases[] = {
      {kSundayEvening, "20030112 22:00:00 Sun"},
      {kSundayEvening + kHour + 59 * 60, "20030112 23:59:00 Sun"},
      {kSundayEvening + 2 * kHour, "20030113 00:00:00 Mon"},
      {0, "19691231 19:00:00 Wed"},
      {951782400 + 5 * kHour, "20000229 00:00:00 Tue"},  // a leap day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ymd(BaseDate(c.now)), c.expected) << c.now;
  }
  // No daylight saving flag is set, and the day of year counts from 0: 12 January is 11.
  EXPECT_EQ(BaseDate(kSundayEvening).tm_isdst, 0);
  EXPECT_EQ(BaseDate(kSundayEvening).tm_yday, 11);
}

TEST(DateRuleTextTest, Rules) {
  const std::tm base = BaseDate(kSundayEvening);
  // SUNDAY names give their text unformatted on Sundays only, and WEEKDAY names on the other days,
  // Saturday included; other names are formatted. Text that is exactly %u gives the weekday,
  // Monday 1 to Sunday 7, while %u inside other text expands to nothing.
  struct Case {
    const char* name;
    int dayOffset;
    const char* text;
    const char* expected;
  } cases[] = {
      {"SUNDAYPIC", 0, "sun", "sun"},
      {"WEEKDAYPIC", 0, "daily", ""},
      {"SUNDAYPIC", 1, "sun", ""},          // Saturday, 11 January
      {"WEEKDAYPIC", 1, "daily", "daily"},  // Saturday counts as a weekday
      {"SUNDAYPIC", 7, "a%Yb", "a%Yb"},     // never formatted
      {"SUNDAy", 0, "%Y", "2003"},          // the prefixes are case-sensitive
      {"XWEEKDAY", 1, "%Y", "2003"},
      {"DAY", 0, "%u", "7"},
      {"DAY", 6, "%u", "1"},  // Monday, 6 January
      {"DAY", 1, "%u", "6"},
      {"DATE", 0, "%Y%m%d", "20030112"},
      {"DATE", 12, "%Y%m%d", "20021231"},
      {"DATE", -19, "%Y%m%d", "20030131"},
      {"DATE", -20, "%Y%m%d", "20030201"},
      {"DATE", 365 + 365, "%Y%m%d %A", "20010112 Friday"},
      {"DATE", 0, "%A, %B %#d", "Sunday, January 12"},
      {"DATE", 0, "x%uy", "xy"},
      {"DATE", 0, "%u%u", ""},
      {"DATE", 0, "%b%y", "Jan03"},
      {"DATE", 0, "%H:%M", "22:00"},  // the time of day stays the base date's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateRuleText(c.name, c.dayOffset, c.text, base), c.expected)
        << c.name << " " << c.dayOffset << " " << c.text;
  }
}

TEST(DateRuleTextTest, ResultsAreCutAt49Characters) {
  const std::tm base = BaseDate(kSundayEvening);
  const std::string fifty(50, 'x');
  const std::string fortyNine(49, 'x');
  EXPECT_EQ(DateRuleText("SUNDAYLONG", 0, fifty, base), fortyNine);
  EXPECT_EQ(DateRuleText("WEEKDAYLONG", 1, fifty, base), fortyNine);
  EXPECT_EQ(DateRuleText("DATE", 0, fifty, base), fortyNine);
  // The cut comes after formatting: 47 dashes leave room for only '20' of the year.
  EXPECT_EQ(DateRuleText("DATE", 0, std::string(47, '-') + "%Y", base),
            std::string(47, '-') + "20");
  EXPECT_EQ(DateRuleText("DATE", 0, fortyNine, base), fortyNine);
}

// Offsets at the int limits must still give some year text.
TEST(DateRuleTextTest, ExtremeOffsetsGiveSomeDate) {
  const std::tm base = BaseDate(kSundayEvening);
  EXPECT_FALSE(DateRuleText("DATE", INT_MAX, "%Y", base).empty());
  EXPECT_FALSE(DateRuleText("DATE", INT_MIN, "%Y", base).empty());
}

// Under UTC, both %z and %Z print UTC. '#' drops leading zeros, turns %x and %c into long forms,
// and leaves names and %p alone; unknown conversions and a lone trailing % vanish.
TEST(FormatDateTest, Conversions) {
  ScopedTimeZone utc("UTC");
  std::tm morning = BaseDate(kSundayEvening);  // Sunday, 12 January 2003
  morning.tm_hour = 9;
  morning.tm_min = 5;
  morning.tm_sec = 7;
  // AddDays counts forward, the opposite sign of a rule's offset: -7 reaches 5 January and 351
  // reaches 29 December.
  std::tm midnight = AddDays(morning, -7);  // Sunday, 5 January 2003
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  std::tm afternoon = AddDays(morning, 351);  // Monday, 29 December 2003
  afternoon.tm_hour = 15;
  struct Case {
    const std::tm* date;
    const char* format;
    const char* expected;
  } cases[] = {
      {&morning, "%a %A %b %B", "Sun Sunday Jan January"},
      {&afternoon, "%a %A %b %B", "Mon Monday Dec December"},
      {&morning, "%d %H %I %j %m %M %S", "12 09 09 012 01 05 07"},
      {&morning, "%#d %#H %#I %#j %#m %#M %#S", "12 9 9 12 1 5 7"},
      {&midnight, "%d %#d %H %#H %I %#I %p", "05 5 00 0 12 12 AM"},
      {&afternoon, "%I %#I %p %j", "03 3 PM 363"},
      {&morning, "%U %W %w", "02 01 0"},
      {&afternoon, "%U %W %#U %w", "52 52 52 1"},
      {&midnight, "%U %W %#W", "01 00 0"},
      {&morning, "%y %#y %Y %#Y", "03 3 2003 2003"},
      {&morning, "%x|%X|%c", "1/12/03|9:05:07|1/12/03 9:05:07"},
      {&afternoon, "%x %X", "12/29/03 15:05:07"},
      {&midnight, "%#x", "Sunday, January 05, 2003"},
      {&morning, "%#c", "Sunday, January 12, 2003 9:05:07"},
      {&morning, "%#a %#B %#p %#X", "Sun January AM 9:05:07"},
      {&morning, "%z %Z", "UTC UTC"},
      {&morning, "100%% %#%", "100% %"},
      {&morning, "a%qb%uc%Ed%#", "abcd"},
      {&morning, "end%", "end"},
      {&morning, "", ""},
      {&morning, "no conversions", "no conversions"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDate(c.format, *c.date), c.expected) << c.format;
  }
}

// In a zone with daylight saving the date of a rule never moves, and %Z
// names the zone's summer time.
TEST(DateRuleTextTest, DaylightSavingZoneKeepsTheDate) {
  ScopedTimeZone newYork(comics::testing::kEasternTimeZone);
  // 03:30 UTC on 13 July gives 22:30 on the 12th, the same five-hour shift as in winter even
  // though EDT is four hours behind; %z prints EDT too.
  constexpr std::time_t kJuly13At0330Utc = 1058067000;
  struct Case {
    std::time_t now;
    int dayOffset;
    const char* format;
    const char* expected;
  } cases[] = {
      {kJuly13At0330Utc, 0, "%Y%m%d %H:%M %Z", "20030712 22:30 EDT"},
      {kJuly13At0330Utc + kHour, 0, "%Y%m%d %H:%M %a", "20030712 23:30 Sat"},
      {kJuly13At0330Utc + kHour, 0, "%u", "6"},
      {kJuly13At0330Utc + kHour, -1, "%Y%m%d %H:%M %z", "20030713 23:30 EDT"},
      {kSundayEvening + kHour + 30 * 60, 0, "%Y%m%d %H:%M %Z", "20030112 23:30 EST"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateRuleText("DATE", c.dayOffset, c.format, BaseDate(c.now)), c.expected) << c.format;
  }
  // Saturday, 12 July gets the weekday text, not the Sunday text.
  EXPECT_EQ(DateRuleText("SUNDAYPIC", 0, "sun", BaseDate(kJuly13At0330Utc + kHour)), "");
  EXPECT_EQ(DateRuleText("WEEKDAYPIC", 0, "daily", BaseDate(kJuly13At0330Utc + kHour)), "daily");
}

}  // namespace
}  // namespace funnex
