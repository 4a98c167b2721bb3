#include "common/display_text.h"

#include <gtest/gtest.h>

namespace comics {
namespace {

TEST(DisplayTextTest, ValidUtf8StaysAndAnythingElseIsWindows1252) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"Garfield", "Garfield"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},  // UTF-8 as it is
      {"Caf\xe9", "Caf\xc3\xa9"},      // 1252 e acute
      {"\x80 \x93quoted\x94", "\xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d"},
      {"\xc3", "\xc3\x83"},                              // a cut sequence is not UTF-8
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // a surrogate is not either
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                  // nor an overlong form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToDisplayUtf8(c.bytes), c.shown) << c.bytes;
  }
}

}  // namespace
}  // namespace comics
