#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reader/core/run_context.h"
#include "recording_host.h"

namespace funnex {
namespace {

constexpr char kParseError[] = "Error parsing for the comic id from the web page.";

TEST(ExtractStripIdTest, Cases) {
  struct Case {
    std::string page;
    std::string marker;
    const char* expected;
  } cases[] = {
      {"img src=/art/xy20030113.gif", "/art/", "xy20030113"},
      {"img src=/art/xy20030113.gif", "/img/", "NotFound"},  // no marker
      {"img src=/art/xy20030113", "/art/", "NotFound"},      // no period behind it
      {"a.b /art/xy", "/art/", "NotFound"},                  // a period before it counts not
      {"img src=/art/.gif", "/art/", ""},                    // an empty value is found
      {"/art/first.gif /art/second.gif", "/art/", "first"},  // the first marker counts
      {"no. marker", "", "no"},                              // empty marker: from the start
      {"", "", "NotFound"},
      {"program3.", "Program", "NotFound"},  // case-sensitive
      {"program 4.", "program", " 4"},       // nothing is trimmed
      {"id=<b> x7 </b>.", "id=", "<b> x7 </b>"},
      {std::string("m\0a.b", 5), std::string("m\0", 2), "a"},  // any bytes
  };
  for (const Case& c : cases) {
    RecordingHost host;
    ReaderSettings settings;
    CRunContext context(host, nullptr, settings);
    std::string result = "old value";
    context.ExtractStripId(c.page, c.marker, result);
    EXPECT_EQ(result, c.expected) << c.page << " / " << c.marker;
    std::vector<std::string> lines;
    if (std::string(c.expected) == "NotFound") lines.push_back(kParseError);
    EXPECT_EQ(host.lines, lines) << c.page << " / " << c.marker;
  }
}

}  // namespace
}  // namespace funnex
