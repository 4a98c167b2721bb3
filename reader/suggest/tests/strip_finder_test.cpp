/*
 * Tests the pieces that recover a strip when a rule's marker no longer matches its page.
 * WhyNotClear takes candidates ranked best first and returns an empty text when the first is
 * clearly the strip, else a reason. MendedRuleLine rebuilds a suggested rule line around a given
 * rule's token, host and path. NewStripFinder()->Find takes a page, its address and a failing
 * rule, and returns the strip's address, reasons and a rule line whose marker FindImageAddress can
 * apply to the same page. HasSharingCardShape judges a width and height.
 */
#include "reader/suggest/strip_finder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text_file.h"

#include "reader/core/image_address.h"
#include "reader/core/strip_recovery.h"

namespace funnex::suggest {
namespace {

// Sets only address and score; every address is on the same host, so the cases differ only by path
// and score.
Candidate Scored(const std::string& path, int score) {
  Candidate candidate;
  candidate.address = "https://comic.example" + path;
  candidate.score = score;
  return candidate;
}

TEST(StripFinderTest, TakesTheBestOnlyWithAClearLeadAndNeverADecoy) {
  // Lead cases: 9 over 6 passes, a lead of 3, a third of 9; 30 over 21 fails, a lead of 9, below
  // 30/3 = 10; 9 over 7 and a tie fail too. A lone candidate passes at 8 but not at 2. The decoy
  // cases are judged by the path alone: logo, .svg, a thumbs folder, a 150x150 size, an arrow,
  // social-card or og-image. Neither "blog" nor 1200x400 counts as one.
  const struct {
    const char* name;
    std::vector<Candidate> ranked;
    const char* why;  // empty: clearly the strip
  } cases[] = {
      {"alone, well scored", {Scored("/comics/812.png", 8)}, ""},
      {"9 over 6: a third of its score ahead", {Scored("/c/a.png", 9), Scored("/c/b.png", 6)}, ""},
      {"4 over 2", {Scored("/c/a.png", 4), Scored("/c/b.png", 2)}, ""},
      {"3 over 1, the least score", {Scored("/c/a.png", 3), Scored("/c/b.png", 1)}, ""},
      {"9 over 7: too close", {Scored("/c/a.png", 9), Scored("/c/b.png", 7)},
       "two images on the page may be the strip"},
      {"30 over 21: less than a third ahead", {Scored("/c/a.png", 30), Scored("/c/b.png", 21)},
       "two images on the page may be the strip"},
      {"equal", {Scored("/c/a.png", 5), Scored("/c/b.png", 5)},
       "two images on the page may be the strip"},
      {"alone, but a bare image", {Scored("/c/a.png", 2)}, "no image on the page is clearly a strip"},
      {"nothing", {}, "the page shows no image that may be a strip"},
      {"a logo", {Scored("/img/SiteLogo.png", 12)}, "its likeliest image is a logo"},
      {"an icon", {Scored("/static/strip.svg", 12)}, "its likeliest image is an icon"},
      {"a thumbnail folder", {Scored("/comics/thumbs/812.png", 12)},
       "its likeliest image is a thumbnail"},
      {"a thumbnail's size", {Scored("/uploads/2026/12/snow-150x150.png", 12)},
       "its likeliest image is a thumbnail"},
      {"an arrow", {Scored("/images/arrow_left.png", 12)},
       "its likeliest image is a navigation image"},
      {"a social card", {Scored("/media/social-card.jpg", 12)},
       "its likeliest image is a card for sharing"},
      {"an og image", {Scored("/media/og-image.jpg", 12)},
       "its likeliest image is a card for sharing"},
      {"a blog's strip: \"og\" only as a whole word", {Scored("/blog/comics/812.png", 8)}, ""},
      {"a large size in the name", {Scored("/comics/812-1200x400.png", 8)}, ""},
  };
  // An empty expected text means the best candidate is accepted.
  for (const auto& c : cases) EXPECT_EQ(WhyNotClear(c.ranked), c.why) << c.name;
}

TEST(StripFinderTest, MendsTheRuleForItsOwnTokenHostAndPath) {
  UrlRule rule;
  rule.token = "ROBOTIMG";
  rule.host = "comic.example";
  rule.path = "/?page=today";
  // Token, host and path are replaced by the rule's, while the marker and the trailing ADDRESS
  // field are kept.
  EXPECT_EQ(MendedRuleLine(rule, "ROBOTBRUNCHID|comic.example|/|class=\"strip\" src=\"|ADDRESS"),
            "ROBOTIMG|comic.example|/?page=today|class=\"strip\" src=\"|ADDRESS");
  // A marker may hold "|" itself.
  EXPECT_EQ(MendedRuleLine(rule, "X|h|/|a|b=\"|ADDRESS"), "ROBOTIMG|comic.example|/?page=today|a|b=\"|ADDRESS");
  // A line whose last field is not ADDRESS, like one with too few fields, yields an empty text.
  EXPECT_EQ(MendedRuleLine(rule, "X|h|/|comics/"), "");  // the identifier form
  EXPECT_EQ(MendedRuleLine(rule, "X|h"), "");
}

TEST(StripFinderTest, FindsTheStripOfARedesignedPageAndARuleThatCutsIt) {
  // Decoys here are the header logo and the news photo; the strip sits both in og:image and in the
  // img under cc-comicbody.
  const std::string page =
      "<html><head><meta property=\"og:image\" content=\"/comics/812.png\"></head><body>"
      "<header><img src=\"/logo.png\"></header>"
      "<div id=\"cc-comicbody\"><img src=\"/comics/812.png\" title=\"Brunch\"></div>"
      "<div class=\"news\"><img src=\"/news/party.jpg\"></div></body></html>";
  UrlRule rule;
  rule.token = "ROBOTIMG";
  rule.host = "comic.example";
  rule.path = "/";
  rule.form = UrlRuleForm::kAddress;
  // "gone" occurs nowhere in the page, so this rule's own marker cannot find the strip.
  rule.marker = "gone";
  const std::optional<FoundStrip> found = NewStripFinder()->Find(page, "https://comic.example/", rule);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->address, "https://comic.example/comics/812.png");
  EXPECT_FALSE(found->describedOnly);
  // The reasons text is expected to name og:image among its evidence.
  EXPECT_NE(found->reasons.find("og:image"), std::string::npos);
  // The mended rule cuts the strip from the same page.
  const std::string prefix = "ROBOTIMG|comic.example|/|";
  ASSERT_EQ(found->ruleLine.substr(0, prefix.size()), prefix);
  ASSERT_TRUE(found->ruleLine.ends_with("|ADDRESS"));
  const std::string marker =
      found->ruleLine.substr(prefix.size(), found->ruleLine.size() - prefix.size() - 8);
  std::string address;
  // Round trip: the suggested marker, applied as the rule would apply it, must give the same
  // absolute address.
  ASSERT_TRUE(FindImageAddress(page, marker, "https://comic.example/", &address));
  EXPECT_EQ(address, found->address);

  // A card that only the page's description names is marked so.
  const std::string described =
      "<html><head><meta property=\"og:image\" content=\"/comics/812.png\">"
      "<script type=\"application/ld+json\">{\"@type\":\"ComicStory\",\"image\":"
      "\"/comics/812.png\"}</script></head><body><p>Hi</p></body></html>";
  const std::optional<FoundStrip> card =
      NewStripFinder()->Find(described, "https://comic.example/", rule);
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->describedOnly);
}

// The excerpts of the shipped strips' pages, each with its whole-address
// rule's marker gone: the finder gives the rule's own image or nothing,
// never another image.
TEST(StripFinderTest, OnTheShippedStripsPagesFindsTheRulesImageOrNothing) {
  // COMICS_SOURCE_DIR is a macro given when this test is built; the data and the excerpts are read
  // from under it.
  const std::filesystem::path source = COMICS_SOURCE_DIR;
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return comics::FromWindowsText(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  };
  const std::string rulesText = read(source / "data" / "comics.ini");
  RuleReader file(rulesText);
  // The date rules are read through and dropped, so that the same reader stands at the URL rules.
  for (DateRule date; ReadDateRule(file, date);) {
  }
  std::vector<UrlRule> rules;
  for (UrlRule rule; ReadUrlRule(file, rule);) {
    // Only whole-address rules are kept; identifier rules are not tested here.
    if (rule.form == UrlRuleForm::kAddress) rules.push_back(rule);
  }
  const std::shared_ptr<const StripFinder> finder = NewStripFinder();
  int pages = 0, recovered = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source / "tests" / "strip_pages")) {
    const std::string page = read(entry.path());
    // The rule is copied, so overwriting its marker below leaves the vector's rule untouched for
    // the next page.
    for (UrlRule rule : rules) {
      const std::string pageUrl = "https://" + rule.host + rule.path;
      // An excerpt's opening comment names its strip's page.
      if (page.substr(0, page.find("-->")).find(rule.host) == std::string::npos) continue;
      std::string expected;
      // Pages where the shipped marker itself finds nothing are not counted.
      if (!FindImageAddress(page, rule.marker, pageUrl, &expected)) continue;
      ++pages;
      // This marker text does not occur in the page, so Find must work without the rule's marker.
      rule.marker = "the marker that is gone";
      const std::optional<FoundStrip> found = finder->Find(page, pageUrl, rule);
      // Finding nothing is allowed; only a different image fails.
      if (!found) continue;
      ++recovered;
      // A saved page may name its picture by http in one place and https in
      // another; either is the strip.
      const auto withoutScheme = [](const std::string& address) {
        return address.substr(address.find("://"));
      };
      EXPECT_EQ(withoutScheme(found->address), withoutScheme(expected)) << entry.path().filename();
    }
  }
  // Guards against a run in which no excerpt matched any rule.
  EXPECT_GT(pages, 0);
  // The count of recovered pages is only printed, never asserted.
  std::printf("recovered %d of %d pages\n", recovered, pages);
}

TEST(StripFinderTest, TellsTheShapeOfACardForSharing) {
  const struct {
    int width, height;
    bool card;
  } cases[] = {{1200, 630, true}, {1024, 512, true}, {1910, 1000, true}, {900, 300, false},
               {600, 600, false}, {1200, 900, false}, {0, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(HasSharingCardShape(c.width, c.height), c.card) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace funnex::suggest
