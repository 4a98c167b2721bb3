/*
 * Checks ParseRetryAfter against a table of header values: plain, padded and zero-led digits pass,
 * while signs, fractions, lists, overlong numbers and the HTTP-date form give -1.
 */
#include "web/retry_after.h"

#include <gtest/gtest.h>

#include <string>

namespace funnex {
namespace {

TEST(ParseRetryAfterTest, Values) {
  struct Case {
    std::string value;
    long seconds;
  } cases[] = {
      {"0", 0},
      {"5", 5},
      {"120", 120},
      {" 7\t", 7},
      {"007", 7},
      {"999999999", 999999999},
      // Absent, dates, and what no server should send.
      {"", -1},
      {"  ", -1},
      {"1000000000", -1},
      {"99999999999999999999999", -1},
      {"-1", -1},
      {"+5", -1},
      {"5s", -1},
      {"1.5", -1},
      {"5 5", -1},
      {"5, 6", -1},
      {"\r5", -1},
      {"Wed, 21 Oct 2015 07:28:00 GMT", -1},
  };
  for (const Case& c : cases) {
    // The quoted value names the failing case.
    EXPECT_EQ(ParseRetryAfter(c.value), c.seconds) << '"' << c.value << '"';
  }
}

}  // namespace
}  // namespace funnex
