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
#include "reader/core/apply_rules.h"
#include "reader/fetch/strip_fetcher.h"
#include "reader/suggest/html_scan.h"
#include "reader/suggest/image_candidates.h"
#include "reader/suggest/suggestion.h"
#include "reader/suggest/tests/hostile_pages.h"
#include "selector/core/catalogue_file.h"

namespace funnex::suggest {
namespace {

const std::filesystem::path kSource = COMICS_SOURCE_DIR;
// 2026-12-15 12:00 UTC, the sample day of the reconstructed excerpts.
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

// A name as the excerpts' file names write it: lower case, letters and
// digits only, "&" as "and".
std::string Normal(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '&') out += "and";
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A strip of the shipped catalogue, with its web rule when it has one.
struct ShippedStrip {
  std::string name;
  std::string htmlLine;
  const UrlRule* rule = nullptr;  // null for a strip of date rules
};

struct Shipped {
  std::vector<UrlRule> rules;
  std::vector<ShippedStrip> strips;
};

Shipped ReadShipped() {
  Shipped shipped;
  const std::string rules = ReadText(kSource / "data" / "comics.ini");
  RuleReader file(rules);
  DateRule date;
  while (ReadDateRule(file, date)) {
  }
  UrlRule rule;
  while (ReadUrlRule(file, rule)) shipped.rules.push_back(rule);
  for (const pikora::CatalogueEntry& entry :
       pikora::ParseCatalogue(ReadText(kSource / "data" / "Pikora.ini"))) {
    ShippedStrip strip{entry.name, entry.htmlLine, nullptr};
    for (const UrlRule& r : shipped.rules) {
      if (entry.htmlLine.find(r.token) != std::string::npos) strip.rule = &r;
    }
    shipped.strips.push_back(strip);
  }
  return shipped;
}

// The words a strip goes by in file names: its name (up to a ".", as in
// "turnoff.us"), and its rule's token without the ending that says what it
// cuts ("SMBCID", "ZITSIMG").
std::vector<std::string> NamesOf(const ShippedStrip& strip) {
  std::vector<std::string> names{Normal(strip.name.substr(0, strip.name.find('.')))};
  if (strip.rule != nullptr) {
    std::string token = strip.rule->token;
    for (std::string_view ending : {"ID", "IMG"}) {
      if (token.ends_with(ending)) token.resize(token.size() - ending.size());
    }
    names.push_back(Normal(token));
  }
  return names;
}

// The address an excerpt's opening comment names first, as "host/path".
std::string CommentAddress(const std::string& page) {
  const size_t open = page.find("<!--");
  const size_t close = page.find("-->");
  if (open == std::string::npos || close == std::string::npos || open > 16) return "";
  const std::string comment = page.substr(open, close - open);
  const size_t at = comment.find("://");
  if (at == std::string::npos) return "";
  std::string address = comment.substr(at + 3, comment.find_first_of(" \n,", at) - at - 3);
  while (!address.empty() && std::string_view(".:;)").find(address.back()) != std::string::npos)
    address.pop_back();
  return address;
}

// The strip an excerpt shows: its file is named for the strip (smbc.htm,
// cyanide_and_happiness.htm), perhaps with a word for the day behind a "_"
// (smbc_webp.htm); else its opening comment names the strip's page.
const ShippedStrip* StripFor(const std::string& stem, const std::string& page,
                             const std::vector<ShippedStrip>& strips) {
  for (std::string name = stem;; name.resize(name.rfind('_'))) {
    for (const ShippedStrip& strip : strips) {
      for (const std::string& known : NamesOf(strip)) {
        if (Normal(name) == known) return &strip;
      }
    }
    if (name.rfind('_') == std::string::npos) break;
  }
  const std::string address = CommentAddress(page);
  for (const ShippedStrip& strip : strips) {
    if (strip.rule != nullptr && !address.empty() && address == strip.rule->host + strip.rule->path)
      return &strip;
  }
  return nullptr;
}

std::string PageUrl(const UrlRule& rule) { return "https://" + rule.host + rule.path; }

// The image address the shipped rule puts on the day's page.
std::string ShippedImage(const ShippedStrip& strip, const std::string& page) {
  const UrlRule& rule = *strip.rule;
  std::string value;
  const bool found = rule.form == UrlRuleForm::kAddress
                         ? FindImageAddress(page, rule.marker, PageUrl(rule), &value)
                         : FindStripId(page, rule.marker, value);
  if (!found) return "<not found>";
  std::string html = strip.htmlLine;
  ReplaceAll(html, rule.token, EscapeMarkup(value));
  return ImageOf(html);
}

// An image address without its scheme: a saved page may name its pictures
// over http where the shipped line asks for https.
std::string WithoutScheme(const std::string& address) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (address.starts_with(scheme)) return address.substr(scheme.size());
  }
  return address;
}

// Strips made of date rules have no page rule to match; their excerpts are
// held to their rules elsewhere.
TEST(SuggestPagesTest, TheBestSuggestionOfEveryStripPageIsTheShippedRulesImage) {
  const Shipped shipped = ReadShipped();
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "tests" / "strip_pages")) {
    if (entry.path().extension() != ".htm") continue;
    const std::string stem = entry.path().stem().string();
    const std::string page = ReadText(entry.path());
    const ShippedStrip* strip = StripFor(stem, page, shipped.strips);
    ASSERT_NE(strip, nullptr) << "no shipped strip for " << entry.path();
    if (strip->rule == nullptr) continue;
    ++pages;
    const std::string expected = ShippedImage(*strip, page);
    const std::string pageUrl = PageUrl(*strip->rule);
    const SuggestResult result = Suggest(page, pageUrl, pageUrl, kNow);
    if (result.suggestions.empty()) {
      ADD_FAILURE() << "no suggestion for " << stem;
      continue;
    }
    const Suggestion& best = result.suggestions.front();
    EXPECT_EQ(WithoutScheme(best.candidate.address), WithoutScheme(expected)) << stem;
    // Every rule offered gives it; a whole-address rule or an identifier
    // rule is always among them.
    EXPECT_FALSE(best.urlRule.rule.empty() && best.idRule.rule.empty()) << stem;
    for (const RuleLines* lines : {&best.urlRule, &best.idRule, &best.dateRule}) {
      if (lines->rule.empty()) continue;
      EXPECT_EQ(WithoutScheme(lines->result), WithoutScheme(expected)) << stem << ": " << lines->rule;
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
      {"lazy_comic_among_ads.htm",
       "https://www.inkwell.example/",
       "https://www.inkwell.example/strips/2026/ink-2026-12-15.png",
       {"https://www.inkwell.example/static/share-default.png",
        "https://www.inkwell.example/static/inkwell.png",
        "https://www.inkwell.example/static/mastodon.png", "https://ads.example/creative/a81f.gif",
        "https://stats.example/p.gif?id=44", "https://www.inkwell.example/static/arrow-left.png"},
       true},
      {"json_ld_comic.htm",
       "https://nightshift.example/",
       "https://cdn.nightshift.example/pages/812.jpg",
       {"https://cdn.nightshift.example/people/rvale-avatar.jpg",
        "https://cdn.nightshift.example/pages/811-small.jpg"},
       false},
      {"twitter_card_and_srcset.htm",
       "https://fernwood.example/",
       "https://fernwood.example/comics/fernwood_0417.png",
       {"https://fernwood.example/comics/fernwood_0417@2x.png",
        "https://fernwood.example/comics/fernwood_0417_print.png",
        "https://fernwood.example/assets/home.png",
        "https://fernwood.example/comics/fernwood_0416.png"},
       false},
      // The strip only in a script; thumbnails link to older ones.
      {"gallery_script.htm",
       "https://papermoths.example/gallery/",
       "https://papermoths.example/gallery/strips/moths-417.png",
       {"https://papermoths.example/gallery/img/moth-logo.png",
        "https://papermoths.example/gallery/img/loading.gif",
        "https://papermoths.example/gallery/thumbs/moths-416.png"},
       false},
      // A script's "ext":".png" is no image, even on a page under /comic/.
      {"emoji_settings_ext.htm",
       "https://tidewater.example/comic/low-tide/",
       "https://tidewater.example/wp-content/uploads/2026/12/low-tide.png",
       {"https://tidewater.example/comic/low-tide/.png", "https://tidewater.example/.png"},
       false},
      // The strip inside a "next" link turns the page; the arrows are
      // navigation, and the news photo below comes after the strip.
      {"webcomic_next_link.htm",
       "https://brasswind.example/comic/page-121/",
       "https://brasswind.example/wp-content/uploads/sites/5/2026/12/page-121.png",
       {"https://brasswind.example/wp-content/uploads/sites/5/2014/02/nav_prev1.png",
        "https://brasswind.example/wp-content/uploads/sites/5/2014/02/nav_next1.png"},
       false},
      // The page's representative ImageObject, not the site's splash.
      {"json_ld_main_item.htm",
       "https://quillmoor.example/",
       "https://quillmoor.example/media/strips/qm-0442.jpg",
       {},
       false},
      // A real page: WordPress's post classes ("has-post-thumbnail",
      // "tag-...") describe the post, not a thumbnail around the strip.
      {"wordpress_post_grid.htm",
       "https://www.businesscatcomic.com/",
       "https://www.businesscatcomic.com/wp-content/uploads/2019/11/2018-09-07-Full-Circle.png",
       {"https://www.businesscatcomic.com/.png",
        "https://www.businesscatcomic.com/wp-content/plugins/sitepress-multilingual-cms/res/flags/"
        "en.png",
        "https://www.businesscatcomic.com/wp-content/uploads/2019/11/"
        "2018-09-07-Full-Circle-156x300.png"},
       false},
      // A real page of the Webcomic plugin: the strip inside the "next"
      // link, WordPress's emoji "ext":".png", news images below.
      {"webcomic_plugin_page.htm",
       "https://www.drugsandwires.fail/",
       "https://www.drugsandwires.fail/wp-content/uploads/2021/10/18.jpg",
       {"https://www.drugsandwires.fail/.png"},
       false},
      // A real page whose JSON-LD offers only the site's logo.
      {"json_ld_site_logo.htm",
       "https://cad-comic.com/",
       "https://cad-comic.com/wp-content/uploads/2021/10/09.14a-1.x93667.png",
       {"https://cad-comic.com/.png", "https://cad-comic.com/wp-content/themes/cad/img/left.x93667.png",
        "https://cad-comic.com/wp-content/themes/cad/img/right.x93667.png",
        "https://cad-comic.com/wp-content/themes/cad/img/social-twitter.x93667.png"},
       false},
      {"only_decoys.htm",
       "https://lanternlane.example/",
       "",
       {"https://lanternlane.example/img/logo-social.png",
        "https://lanternlane.example/img/lantern.svg", "https://lanternlane.example/img/first.png",
        "https://lanternlane.example/img/prev.png", "https://lanternlane.example/comics/0099.png",
        "https://lanternlane.example/t.gif"},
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

// Addresses in scripts are unescaped before use, and nothing that is not a
// well-formed http(s) address is ever offered.
TEST(SuggestPagesTest, EscapedScriptAddressesAreDecodedAndOnlyWellFormedOnesOffered) {
  const std::string page =
      ReadText(kSource / "tests" / "suggest_pages" / "escaped_script_address.htm");
  const std::string pageUrl = "https://gearloose.example/";
  std::vector<std::string> offered;
  for (const Candidate& candidate : RankCandidates(ScanPage(page), pageUrl))
    offered.push_back(candidate.address);
  EXPECT_EQ(offered, std::vector<std::string>{
                         "https://cdn.gearloose.example/strips/gl-0731.png?w=1200&q=90"});
  for (const Suggestion& s : Suggest(page, pageUrl, pageUrl, kNow).suggestions) {
    for (const RuleLines* lines : {&s.urlRule, &s.idRule, &s.dateRule}) {
      if (!lines->rule.empty()) {
        EXPECT_EQ(lines->result, s.candidate.address) << lines->rule;
      }
    }
  }
}

// The strip's name is the site's, never the day's episode; a date rule is
// offered only when the whole file name follows from the date.
// Real pages whose title also names the day's episode ("... - Everything
// went wrong.") or the site's motto.
TEST(SuggestPagesTest, RealPagesAreNamedForTheSiteNotTheEpisode) {
  const struct {
    const char* file;
    const char* pageUrl;
    const char* name;
  } cases[] = {
      {"webcomic_plugin_page.htm", "https://www.drugsandwires.fail/", "Drugs and Wires"},
      {"json_ld_site_logo.htm", "https://cad-comic.com/", "Ctrl+Alt+Del Comic"},
  };
  for (const auto& c : cases) {
    const std::string page = ReadText(kSource / "tests" / "suggest_pages" / c.file);
    EXPECT_EQ(Suggest(page, c.pageUrl, c.pageUrl, kNow).name, c.name) << c.file;
  }
}

TEST(SuggestPagesTest, NameIsTheSitesAndDateRulesKeepNoTitle) {
  const struct {
    const char* head;
    const char* pageUrl;
    const char* image;
    const char* name;
    bool dateRule;
  } cases[] = {
      {"<title>Robot Brunch #812</title>", "https://robotbrunch.example/", "/comics/2026-12-15.png",
       "Robot Brunch", true},
      {"<title>Snowfall - Robot Brunch</title>", "https://www.robotbrunch.example/",
       "/comics/2026-12-15-snowfall.png", "Robot Brunch", false},
      {"<title>Episode 40: Snowfall</title><meta name=\"application-name\" content=\"Brunch\">",
       "https://rb.example/", "/comics/rb20261215.png", "Brunch", true},
      {"<title>Robot Brunch #812</title><meta property=\"og:site_name\" content=\"RB Comics\">",
       "https://rb.example/", "/comics/snowfall-20261215.png", "RB Comics", false},
      {"<title>Snowed In</title>", "https://xkcd.example/", "/comics/2026-12-15.png", "Snowed In",
       true},
      {"<title>Part 12</title>", "https://www.tinyhost.example/", "/c/20261215.gif",
       "tinyhost.example", true},
  };
  for (const auto& c : cases) {
    const std::string page = std::string("<html><head>") + c.head +
                             "</head><body><div id=\"comic\"><img src=\"" + c.image +
                             "\" width=\"800\" height=\"300\"></div></body></html>";
    const SuggestResult result = Suggest(page, c.pageUrl, c.pageUrl, kNow);
    EXPECT_EQ(result.name, c.name) << c.head;
    ASSERT_FALSE(result.suggestions.empty()) << c.head;
    EXPECT_EQ(!result.suggestions[0].dateRule.rule.empty(), c.dateRule) << c.image;
  }
}

// Pages that once took a reader minutes and gigabytes still give an answer:
// the og:image of their head. (Their time and memory are measured in
// bench/page_reader_bench.)
TEST(SuggestPagesTest, HostilePagesStillGiveAnAnswer) {
  for (const auto& [name, page] : testing::HostilePages()) {
    const SuggestResult result =
        Suggest(page, "https://a.example/comic/", "https://a.example/comic/", kNow);
    ASSERT_FALSE(result.suggestions.empty()) << name;
    EXPECT_EQ(result.suggestions[0].candidate.address, "https://a.example/comics/20261215.png")
        << name;
  }
}

}  // namespace
}  // namespace funnex::suggest
