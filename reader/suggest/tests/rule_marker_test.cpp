#include "reader/suggest/rule_marker.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/suggest/html_scan.h"

namespace funnex::suggest {
namespace {

// The best marker for the value that |value| begins in |page|.
Marker Best(const std::string& page, const std::string& value) {
  const size_t at = page.find(value);
  const std::vector<Marker> markers = ChooseMarkers(page, ScanPage(page).changing, at, 8);
  return markers.empty() ? Marker{"<none>", false} : markers.front();
}

TEST(RuleMarkerTest, ChoosesTheSturdiestMarkerThatOccursOnce) {
  const struct {
    const char* page;
    const char* value;
    const char* marker;
    bool holdsChangingText;
  } cases[] = {
      // The shortest that occurs once, begun at an attribute's name.
      {R"(<img src="/logo.png"><img id="strip" src="/c/5601.png">)", "/c/5601",
       R"(id="strip" src=")", false},
      // Not across the day's hover text, though that is unique.
      {R"(<img src="/logo.png"><img title="Sleep is for people without hypotheses." src="/c/1.png">)",
       "/c/1", R"(" src=")", false},
      // Not across a link that holds the day's date, unless nothing else occurs once.
      {R"(<a href="?date=20261211"><img src="/p.png"></a><a href="?date=20261216"><img src="/c.png"></a>)",
       "/c.png", R"(href="?date=20261216"><img src=")", true},
      // A line end or a "|" ends every marker there: comics.ini can't hold them.
      {"<img src=\"/a.png\">\n<img src=\"/c.png\">", "/c.png", "<none>", false},
      {R"(<img src="/a.png">|<img src="/c.png">)", "/c.png", "<none>", false},
      // Where no marker occurs once, one that occurs first here.
      {R"x(<a onclick="big('c.png')"></a><a onclick="big('d.png')"></a>)x", "c.png",
       R"x(onclick="big(')x", false},
      // Unquoted values.
      {R"(<img src=/a.png><img class=comic src=/c.png>)", "/c.png", "class=comic src=", false},
  };
  for (const auto& c : cases) {
    const Marker marker = Best(c.page, c.value);
    EXPECT_EQ(marker.text, c.marker) << c.page;
    EXPECT_EQ(marker.holdsChangingText, c.holdsChangingText) << c.page;
  }
}

TEST(RuleMarkerTest, EveryMarkerOccursOnceAndEndsAtTheValue) {
  const std::string page =
      R"(<div id="a"><img src="/x.png"></div><div id="b"><img src="/x.png"></div>)";
  const size_t at = page.rfind("/x.png");
  for (const Marker& marker : ChooseMarkers(page, ScanPage(page).changing, at, 100)) {
    EXPECT_EQ(page.find(marker.text), at - marker.text.size()) << marker.text;
    EXPECT_EQ(page.find(marker.text, at - marker.text.size() + 1), std::string::npos)
        << marker.text;
  }
}

// Markers are counted in one pass for all their lengths; each count must be
// what a search from the page's start finds, overlapping places included.
TEST(RuleMarkerTest, CountsEveryPlaceAMarkerOccurs) {
  const std::string page =
      R"(<p>aaaa<b>aaa</b></p><img src="/a.png"><p>aaaa</p><img src="/a.png"><p>aa)"
      R"(</p><img  src="/c.png">)";
  for (size_t end = 1; end <= page.size(); ++end) {
    for (const Marker& marker : ChooseMarkers(page, ScanPage(page).changing, end, 1000)) {
      size_t expected = 0;
      for (size_t at = page.find(marker.text); at != std::string::npos;
           at = page.find(marker.text, at + 1))
        ++expected;
      EXPECT_EQ(marker.occurrences, expected) << end << ": " << marker.text;
      EXPECT_EQ(page.find(marker.text), end - marker.text.size()) << end << ": " << marker.text;
    }
  }
}

}  // namespace
}  // namespace funnex::suggest
