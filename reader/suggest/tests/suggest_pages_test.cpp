// The suggester on whole pages: the page-shape excerpts of the shipped
// strips (tests/strip_pages/), where it must find what the shipped rules
// find, and pages that are mostly decoys (tests/suggest_pages/).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "reader/core/image_address.h"
#include "reader/core/markup_escape.h"
#include "reader/core/rule_file.h"
#include "reader/core/strip_fetcher.h"
#include "reader/core/strip_rules.h"
#include "reader/suggest/html_scan.h"
#include "reader/suggest/image_candidates.h"
#include "reader/suggest/suggestion.h"
#include "selector/core/catalogue_file.h"

namespace funnex::suggest {
namespace {

const std::filesystem::path kSource = COMICS_SOURCE_DIR;
// 2026-12-15 12:00 UTC, the day the excerpts were saved.
constexpr std::time_t kNow = 1797336000;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return comics::FromWindowsText(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string ImageOf(const std::string& html) {
  for (const ImageRef& image : ScanPage(html).images) {
    if (image.source == ImageRef::Source::kImg) return image.value;
  }
  return "";
}

std::string Normal(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A shipped web rule with its strip's HTML line.
struct ShippedStrip {
  UrlRule rule;
  std::string name;
  std::string htmlLine;
};

std::vector<ShippedStrip> ShippedStrips() {
  const std::string rules = ReadText(kSource / "data" / "comics.ini");
  const std::vector<pikora::CatalogueEntry> catalogue =
      pikora::ParseCatalogue(ReadText(kSource / "data" / "Pikora.ini"));
  RuleReader file(rules);
  DateRule date;
  while (ReadDateRule(file, date)) {
  }
  std::vector<ShippedStrip> strips;
  UrlRule rule;
  while (ReadUrlRule(file, rule)) {
    ShippedStrip strip{rule, "", ""};
    for (const pikora::CatalogueEntry& entry : catalogue) {
      if (entry.htmlLine.find(rule.token) == std::string::npos) continue;
      strip.name = entry.name;
      strip.htmlLine = entry.htmlLine;
    }
    strips.push_back(strip);
  }
  return strips;
}

// The strip an excerpt shows: its file is named for the strip's name or its
// token (without "ID"), in lower case, perhaps with a word for the day
// behind a "_" (smbc_webp.htm).
const ShippedStrip* StripFor(const std::string& stem, const std::vector<ShippedStrip>& strips) {
  for (std::string name = stem;; name.resize(name.rfind('_'))) {
    for (const ShippedStrip& strip : strips) {
      std::string token = strip.rule.token;
      if (token.ends_with("ID")) token.resize(token.size() - 2);
      if (Normal(name) == Normal(strip.name) || Normal(name) == Normal(token)) return &strip;
    }
    if (name.rfind('_') == std::string::npos) return nullptr;
  }
}

std::string PageUrl(const UrlRule& rule) { return "https://" + rule.host + rule.path; }

// The image address the shipped rule puts on the day's page.
std::string ShippedImage(const ShippedStrip& strip, const std::string& page) {
  std::string value;
  const bool found = strip.rule.form == UrlRuleForm::kAddress
                         ? FindImageAddress(page, strip.rule.marker, PageUrl(strip.rule), &value)
                         : FindStripId(page, strip.rule.marker, value);
  if (!found) return "<not found>";
  std::string html = strip.htmlLine;
  ReplaceAll(html, strip.rule.token, EscapeMarkup(value));
  return ImageOf(html);
}

TEST(SuggestPagesTest, TheBestSuggestionOfEveryStripPageIsTheShippedRulesImage) {
  const std::vector<ShippedStrip> strips = ShippedStrips();
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "tests" / "strip_pages")) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    const std::string stem = entry.path().stem().string();
    const ShippedStrip* strip = StripFor(stem, strips);
    ASSERT_NE(strip, nullptr) << "no shipped rule for " << entry.path();
    const std::string page = ReadText(entry.path());
    const std::string shipped = ShippedImage(*strip, page);
    const SuggestResult result = Suggest(page, PageUrl(strip->rule), PageUrl(strip->rule), kNow);
    ASSERT_FALSE(result.suggestions.empty()) << stem;
    const Suggestion& best = result.suggestions.front();
    EXPECT_EQ(best.candidate.address, shipped) << stem;
    // Every rule offered gives it; a whole-address rule or an identifier
    // rule is always among them.
    EXPECT_FALSE(best.urlRule.rule.empty() && best.idRule.rule.empty()) << stem;
    for (const RuleLines* lines : {&best.urlRule, &best.idRule, &best.dateRule}) {
      if (lines->rule.empty()) continue;
      EXPECT_EQ(lines->result, shipped) << stem << ": " << lines->rule;
    }
  }
  EXPECT_GT(pages, 0);
}

// Pages that are mostly decoys: the comic comes first, and no decoy is
// offered at all.
TEST(SuggestPagesTest, DecoysAreLeftOutAndTheComicComesFirst) {
  const struct {
    const char* file;
    const char* pageUrl;
    const char* best;  // "" when the page has no comic
    std::vector<std::string> decoys;
    bool dateRule;
  } cases[] = {
      {"lazy_comic_among_ads.htm", "https://www.inkwell.example/",
       "https://www.inkwell.example/strips/2026/ink-2026-12-15.png",
       {"https://www.inkwell.example/static/share-default.png",
        "https://www.inkwell.example/static/inkwell.png",
        "https://www.inkwell.example/static/mastodon.png", "https://ads.example/creative/a81f.gif",
        "https://stats.example/p.gif?id=44", "https://www.inkwell.example/static/arrow-left.png"},
       true},
      {"json_ld_comic.htm", "https://nightshift.example/",
       "https://cdn.nightshift.example/pages/812.jpg",
       {"https://cdn.nightshift.example/people/rvale-avatar.jpg",
        "https://cdn.nightshift.example/pages/811-small.jpg"},
       false},
      {"twitter_card_and_srcset.htm", "https://fernwood.example/",
       "https://fernwood.example/comics/fernwood_0417.png",
       {"https://fernwood.example/comics/fernwood_0417@2x.png",
        "https://fernwood.example/comics/fernwood_0417_print.png",
        "https://fernwood.example/assets/home.png", "https://fernwood.example/comics/fernwood_0416.png"},
       false},
      {"only_decoys.htm", "https://lanternlane.example/", "",
       {"https://lanternlane.example/img/logo-social.png", "https://lanternlane.example/img/lantern.svg",
        "https://lanternlane.example/img/first.png", "https://lanternlane.example/img/prev.png",
        "https://lanternlane.example/comics/0099.png", "https://lanternlane.example/t.gif"},
       false},
  };
  for (const auto& c : cases) {
    const std::string page = ReadText(kSource / "tests" / "suggest_pages" / c.file);
    std::vector<std::string> offered;
    for (const Candidate& candidate : RankCandidates(ScanPage(page), c.pageUrl))
      offered.push_back(candidate.address);
    for (const std::string& decoy : c.decoys) {
      EXPECT_EQ(std::count(offered.begin(), offered.end(), decoy), 0) << c.file << ": " << decoy;
    }
    const SuggestResult result = Suggest(page, c.pageUrl, c.pageUrl, kNow);
    if (*c.best == '\0') {
      EXPECT_TRUE(result.suggestions.empty()) << c.file;
      continue;
    }
    ASSERT_FALSE(result.suggestions.empty()) << c.file;
    const Suggestion& best = result.suggestions.front();
    EXPECT_EQ(best.candidate.address, c.best) << c.file;
    EXPECT_EQ(best.urlRule.result, c.best) << c.file << ": " << best.urlRule.rule;
    EXPECT_EQ(!best.dateRule.rule.empty(), c.dateRule) << c.file;
    // The catalogue line is one entry of Pikora.ini, named for the strip.
    const auto entries = pikora::ParseCatalogue(best.urlRule.catalogue + "\n");
    ASSERT_EQ(entries.size(), 1u) << best.urlRule.catalogue;
    EXPECT_EQ(entries[0].name, result.name);
  }
}

}  // namespace
}  // namespace funnex::suggest
