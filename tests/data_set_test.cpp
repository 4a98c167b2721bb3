// The shipped data sets. Every web rule of data/comics.ini runs against a
// small hand-written excerpt of its site's front page (tests/strip_pages/),
// shaped like the real page: the strip's image where the site has it, and
// the decoys around it (an og:image, logos, thumbnails, navigation images).

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fake_http_client.h"
#include "reader/core/image_address.h"
#include "reader/core/run_context.h"
#include "reader/core/strip_rules.h"
#include "recording_host.h"
#include "selector/core/catalogue_file.h"
#include "selector/core/template_page.h"
#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;

const std::filesystem::path kSource = COMICS_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& file) {
  return comics::FromWindowsText(ReadBytes(file));
}

struct Rules {
  std::vector<funnex::DateRule> date;
  std::vector<funnex::UrlRule> url;
};

Rules ReadRules(const std::filesystem::path& ini) {
  const std::string text = ReadText(ini);
  funnex::RuleReader file(text);
  Rules rules;
  funnex::DateRule date;
  while (funnex::ReadDateRule(file, date)) rules.date.push_back(date);
  funnex::UrlRule url;
  while (funnex::ReadUrlRule(file, url)) rules.url.push_back(url);
  return rules;
}

// What each web rule must find in its excerpt (an identifier, or a whole
// address), and the image address that the strip's HTML line then shows.
// A token's first excerpt is its site's page of the sample day; later ones
// show other days.
struct Site {
  const char* token;
  const char* excerpt;
  const char* identifier;
  const char* image;
};
const Site kSites[] = {
    {"XKCDID", "xkcd.htm", "snowed_in", "https://imgs.xkcd.com/comics/snowed_in.png"},
    {"QCID", "questionable_content.htm", "https://www.questionablecontent.net/comics/5601.png",
     "https://www.questionablecontent.net/comics/5601.png"},
    {"SMBCID", "smbc.htm", "https://www.smbc-comics.com/comics/1765784513-20261215.png",
     "https://www.smbc-comics.com/comics/1765784513-20261215.png"},
    {"DINOSAURID", "dinosaur_comics.htm", "4210", "https://www.qwantz.com/comics/comic2-4210.png"},
    {"GUNNERKRIGGID", "gunnerkrigg_court.htm", "00002950",
     "https://www.gunnerkrigg.com/comics/00002950.jpg"},
    {"GIRLGENIUSID", "girl_genius.htm", "ggmain20261214",
     "https://www.girlgeniusonline.com/ggmain/strips/ggmain20261214.jpg"},
    {"PENNYARCADEID", "penny_arcade.htm", "https://assets.penny-arcade.com/comics/20261214-Xa7bQ2mR.jpg",
     "https://assets.penny-arcade.com/comics/20261214-Xa7bQ2mR.jpg"},
    {"QCID", "questionable_content_gif.htm", "https://www.questionablecontent.net/comics/5602.gif",
     "https://www.questionablecontent.net/comics/5602.gif"},
    {"SMBCID", "smbc_webp.htm", "https://www.smbc-comics.com/comics/1746366307-20250504.webp",
     "https://www.smbc-comics.com/comics/1746366307-20250504.webp"},
};

const Site* SiteFor(const std::string& token) {
  for (const Site& site : kSites) {
    if (token == site.token) return &site;
  }
  return nullptr;
}

bool IsSampleDay(const Site& site) { return SiteFor(site.token) == &site; }

const funnex::UrlRule* RuleFor(const Rules& rules, const std::string& token) {
  for (const funnex::UrlRule& rule : rules.url) {
    if (rule.token == token) return &rule;
  }
  return nullptr;
}

std::string Excerpt(const Site& site) {
  return ReadText(kSource / "tests" / "strip_pages" / site.excerpt);
}

TEST(DataSetTest, EveryWebRuleFindsItsStripInItsSitesPage) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  ASSERT_FALSE(rules.url.empty());
  for (const funnex::UrlRule& rule : rules.url) {
    EXPECT_NE(SiteFor(rule.token), nullptr) << "no page excerpt for the rule of " << rule.token;
  }
  for (const Site& site : kSites) {
    const funnex::UrlRule* rule = RuleFor(rules, site.token);
    ASSERT_NE(rule, nullptr) << site.token;
    std::string found;
    if (rule->form == funnex::UrlRuleForm::kAddress) {
      funnex::FindImageAddress(Excerpt(site), rule->marker, "http://" + rule->host + rule->path,
                               &found);
    } else {
      funnex::RecordingHost host;
      funnex::ReaderSettings settings;
      funnex::CRunContext context(host, nullptr, settings);
      context.ExtractStripId(Excerpt(site), rule->marker, found);
      EXPECT_TRUE(host.lines.empty()) << site.excerpt;
    }
    EXPECT_EQ(found, site.identifier) << site.excerpt << " with marker " << rule->marker;
  }
}

// Funnex's walk over the bundled template, each site answering with its
// excerpt: every strip shows its image, and no token is left over.
TEST(DataSetTest, SamplePageShowsEveryStrip) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  struct Day {
    std::time_t now;
    const char* dayText;
    const char* kevinAndKell;
    const char* lunch;  // none on Saturdays: Friday's stands in
  } days[] = {
      {1797336000, "for Tuesday, December 15\"",  // 2026-12-15 12:00 UTC
       "https://www.kevinandkell.com/2026/strips/kk20261215.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-15\""},
      {1797681600, "for Saturday, December 19\"",
       "https://www.kevinandkell.com/2026/strips/kk20261219.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-18\""},
      {1797768000, "for Sunday, December 20\"",
       "https://www.kevinandkell.com/2026/strips/kk20261220.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-20\""},
  };
  for (const Day& day : days) {
    comics::testing::ScopedTempDir dir;
    std::filesystem::copy(kSource / "data" / "comics.ini", dir.path() / funnex::kRuleFile);
    auto web = std::make_shared<funnex::FakeHttpClient::Shared>();
    for (const funnex::UrlRule& rule : rules.url) {
      if (const Site* site = SiteFor(rule.token))
        web->pages[rule.host + rule.path] = Excerpt(*site);
    }
    funnex::RecordingHost host;
    funnex::ReaderSettings settings;
    funnex::CRunContext context(host, std::make_unique<funnex::FakeHttpClient>(web), settings);
    std::string page = ReadText(kSource / "data" / "comic_in.htm");
    context.ApplyRules(page, day.now);

    for (const Site& site : kSites) {
      if (!IsSampleDay(site)) continue;
      EXPECT_NE(page.find(std::string("<img src=\"") + site.image + "\""), std::string::npos)
          << site.image;
    }
    EXPECT_NE(page.find(std::string("<img src=\"") + day.kevinAndKell + "\""), std::string::npos)
        << page;
    EXPECT_NE(page.find(std::string("<img src=\"") + day.lunch), std::string::npos) << page;
    EXPECT_NE(page.find(day.dayText), std::string::npos) << page;
    EXPECT_EQ(page.find("NotFound"), std::string::npos) << page;
    for (const funnex::DateRule& rule : rules.date) {
      EXPECT_EQ(page.find(rule.name), std::string::npos) << rule.name;
    }
    for (const funnex::UrlRule& rule : rules.url) {
      EXPECT_EQ(page.find(rule.token), std::string::npos) << rule.token;
    }
  }
}

// comic_in.htm is what Pikora writes on OK for the Pikora.ini beside it.
TEST(DataSetTest, TemplatePagesAreWhatPikoraWrites) {
  for (const char* set : {"data", "demo"}) {
    const pikora::Catalogue catalogue(
        pikora::ParseCatalogue(ReadText(kSource / set / pikora::kCatalogueFileName)));
    EXPECT_EQ(ReadBytes(kSource / set / pikora::kTemplatePageName),
              comics::ToWindowsText(pikora::TemplatePageText(catalogue, catalogue.EntryCount())))
        << set;
  }
}

}  // namespace
