/*
 * Pins down EscapeMarkup: text with no markup, quote, blank or control character comes back byte
 * for byte, even with ampersands, percent signs and bytes above 0x7f, while those characters
 * become character references and a NUL byte is dropped.
 */
#include "reader/core/markup_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace funnex {
namespace {

// Slashes, brackets, backslashes and URL escapes all pass through, so such identifiers keep their
// exact form.
TEST(EscapeMarkupTest, PlainIdentifiersStayUnchanged) {
  const std::string plain[] = {
      "xy20030113",   "NotFound", "", "2003/01/13-strip_a%20b&c=d.x~!?#:;@[]{}()*+,$^\\|",
      "\x80\xe9\xff",  // 8-bit text in any code page
  };
  for (const std::string& text : plain) {
    EXPECT_EQ(EscapeMarkup(text), text);
  }
}

// Angle brackets and quotes take named references where the expected text uses them; space, tab,
// line breaks, control bytes and 0x7f take decimal ones.
TEST(EscapeMarkupTest, MarkupAndBlanksBecomeReferences) {
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {"<script>", "&lt;script&gt;"},
      {"a\" onload=\"x", "a&quot;&#32;onload=&quot;x"},
      {"a' b", "a&#39;&#32;b"},
      {"`x`", "&#96;x&#96;"},
      {"a\tb\nc\rd\x01\x1f\x7f", "a&#9;b&#10;c&#13;d&#1;&#31;&#127;"},
      {std::string("a\0b", 3), "ab"},
      {"&lt;", "&lt;"},  // an existing reference is not escaped twice over
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeMarkup(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace funnex
