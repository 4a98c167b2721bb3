#include "reader/suggest/date_path.h"

#include <gtest/gtest.h>

#include "reader/core/date_rule_text.h"

namespace funnex::suggest {
namespace {

// 2026-12-15 12:00 UTC: the base date is Tuesday, 15 December 2026.
constexpr std::time_t kNow = 1797336000;

TEST(DatePathTest, SplitsAddressesThatHoldTheDaysDate) {
  const struct {
    const char* address;
    int dayOffset;
    const char* prefix;
    const char* format;
    const char* suffix;
  } cases[] = {
      {"https://www.kevinandkell.com/2026/strips/kk20261215.jpg", 0,
       "https://www.kevinandkell.com/", "%Y/strips/kk%Y%m%d", ".jpg"},
      {"https://a.example/ggmain/strips/ggmain20261214.jpg", 1,
       "https://a.example/ggmain/strips/ggmain", "%Y%m%d", ".jpg"},
      {"https://a.example/comics/2026-12-16.png", -1, "https://a.example/comics/", "%Y-%m-%d",
       ".png"},
      {"https://a.example/2026/12/15/20261215.gif", 0, "https://a.example/", "%Y/%m/%d/%Y%m%d",
       ".gif"},
      {"https://a.example/c/121526.png?v=2", 0, "https://a.example/c/", "%m%d%y", ".png?v=2"},
      // A "%" between the date's parts stays a "%".
      {"https://a.example/2026/a%20b/20261215.png", 0, "https://a.example/", "%Y/a%%20b/%Y%m%d",
       ".png"},
  };
  const std::tm base = BaseDate(kNow);
  for (const auto& c : cases) {
    const std::optional<DatePath> path = FindDatePath(c.address, base);
    ASSERT_TRUE(path.has_value()) << c.address;
    EXPECT_EQ(path->dayOffset, c.dayOffset) << c.address;
    EXPECT_EQ(path->prefix, c.prefix) << c.address;
    EXPECT_EQ(path->format, c.format) << c.address;
    EXPECT_EQ(path->suffix, c.suffix) << c.address;
    EXPECT_EQ(path->prefix + DateRuleText("X", path->dayOffset, path->format, base) + path->suffix,
              c.address);
  }
}

TEST(DatePathTest, LeavesOutAddressesADateRuleCantWrite) {
  const char* cases[] = {
      // Beside the date: a code, a running number.
      "https://assets.penny-arcade.com/comics/20261214-Xa7bQ2mR.jpg",
      "https://www.smbc-comics.com/comics/1765784513-20261215.png",
      // No date of these days: a week ago, a year alone, digits run on.
      "https://a.example/comics/20261208.png",
      "https://a.example/2026/comic.png",
      "https://a.example/comics/202612150.png",
      // Beside the date in the file name, the day's title; a file name
      // with no date at all may be the day's title too.
      "https://a.example/comics/2026-12-15-snowfall.png",
      "https://a.example/comics/snowfall-20261215.png",
      "https://a.example/2026/12/15/strip.gif",
      // The date only in the host.
      "https://20261215.a.example/comic.png",
      // Longer than a date rule's text may be.
      "https://a.example/20261215/a-very-long-folder-name-of-the-sites-own-making/20261215.png",
  };
  for (const char* address : cases) {
    EXPECT_FALSE(FindDatePath(address, BaseDate(kNow)).has_value()) << address;
  }
}

}  // namespace
}  // namespace funnex::suggest
