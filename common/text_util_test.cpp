/*
 * Checks the byte-wise text helpers against tables of inputs and expected results: case folding,
 * trimming, splitting on a delimiter or at line ends, and dropping line ends. Each table test
 * streams the case's text after a failed expectation, so the report names the input that broke.
 */
#include "common/text_util.h"

#include <gtest/gtest.h>

namespace comics {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(TextUtilTest, LowerChangesAsciiLettersOnly) {
  EXPECT_EQ(Lower("Hello, WORLD 42"), "hello, world 42");
  // Bytes past ASCII (here UTF-8 and Windows-1252 letters) stay as they are.
  EXPECT_EQ(Lower("\xc3\x89T\xc3\x89 \xc9"), "\xc3\x89t\xc3\x89 \xc9");
  EXPECT_EQ(Lower('Z'), 'z');
  // In ASCII, '[' comes just after 'Z' and '@' just before 'A', so these two catch a letter range
  // that is off by one at either end.
  EXPECT_EQ(Lower('['), '[');
  EXPECT_EQ(Lower('@'), '@');
}

TEST(TextUtilTest, TrimDropsTheGivenBlanksAtEitherEnd) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  } cases[] = {
      {" \t\f a b \r\n", kBlanks, "a b"},
      {"", kBlanks, ""},
      {" \t\r\n", kBlanks, ""},
      {"\fname = x\r", " \t\r", "\fname = x"},  // only the blanks asked for
      {" \tname\n", " \t", "name\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << c.text;
}

TEST(TextUtilTest, SplitGivesOneFieldMoreThanDelimiters) {
  struct Case {
    std::string_view text;
    Pieces fields;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a|b|c", {"a", "b", "c"}},
      {"|a|", {"", "a", ""}},
      {"||", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, '|'), c.fields) << c.text;
}

TEST(TextUtilTest, SplitLinesTakesEitherLineEnd) {
  struct Case {
    std::string_view text;
    Pieces lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\r", {"a", "", "b"}},
      {"\n", {""}},
      {"a\rb\n", {"a\rb"}},  // a lone "\r" inside a line is text
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextUtilTest, LineEndsGoOneOrAll) {
  struct Case {
    std::string_view text;
    std::string_view withoutFinal;
    std::string_view withoutAll;
  } cases[] = {
      {"sig", "sig", "sig"},
      {"sig\r\n", "sig", "sig"},
      {"sig\n", "sig", "sig"},
      {"sig\n\n", "sig\n", "sig"},
      {"sig\r\n\r\n", "sig\r\n", "sig"},
      {"sig\r", "sig\r", "sig"},
      {"\r\n", "", ""},
  };
  // In "sig\r" the lone "\r" is not a line end for WithoutFinalLineEnd, yet
  // WithoutTrailingLineEnds drops it; "\r\n" alone leaves the empty text for both.
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutFinalLineEnd(c.text), c.withoutFinal) << c.text;
    EXPECT_EQ(WithoutTrailingLineEnds(c.text), c.withoutAll) << c.text;
  }
}

}  // namespace
}  // namespace comics
