// The shipped data sets. Every strip of data/Pikora.ini is held to an
// excerpt of its site's page (tests/strip_pages/). An excerpt says at its top
// whether it is a faithful trim of a real saved page (whole elements left
// out, the decoys around the strip kept) or a reconstruction from what public
// descriptions of the page say. A web rule runs on its excerpt; a strip made
// of date rules shows the address that its excerpt holds for that day.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fake_http_client.h"
#include "reader/core/apply_rules.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/image_address.h"
#include "reader/core/rule_lines.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "reader/fetch/strip_fetcher.h"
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

std::vector<pikora::CatalogueEntry> ReadCatalogue() {
  return pikora::ParseCatalogue(ReadText(kSource / "data" / pikora::kCatalogueFile));
}

std::string Excerpt(const char* name) { return ReadText(kSource / "tests" / "strip_pages" / name); }

// The src of the first <img> in |html|; empty when it has none.
std::string ImageSource(const std::string& html) {
  static const std::string kOpen = "<img src=\"";
  const size_t start = html.find(kOpen);
  if (start == std::string::npos) return "";
  const size_t end = html.find('"', start + kOpen.size());
  return html.substr(start + kOpen.size(), end - start - kOpen.size());
}

// The image address that each web rule's excerpt must give the strip's line.
// A token's first excerpt is its site's page of the sample day; later ones
// show other days.
struct WebStrip {
  const char* token;
  const char* excerpt;
  const char* image;
};
const WebStrip kWebStrips[] = {
    {"XKCDIMG", "xkcd.htm", "https://imgs.xkcd.com/comics/ears.png"},
    {"QCID", "questionable_content.htm", "https://www.questionablecontent.net/comics/4355.png"},
    // A blank in the file name goes out as %20.
    {"SMBCID", "smbc.htm", "http://www.smbc-comics.com/comics/1496144390-soonish6%20(1).png"},
    {"DINOSAURIMG", "dinosaur_comics.htm", "http://www.qwantz.com/comics/comic2-3268.png"},
    {"GUNNERKRIGGIMG", "gunnerkrigg_court.htm", "https://www.gunnerkrigg.com/comics/00001962.jpg"},
    {"GIRLGENIUSIMG", "girl_genius.htm",
     "http://www.girlgeniusonline.com/ggmain/strips/ggmain20150824.jpg"},
    {"PENNYARCADEID", "penny_arcade.htm",
     "https://assets.penny-arcade.com/comics/20261214-Xa7bQ2mR.jpg"},
    {"QCID", "questionable_content_gif.htm", "https://www.questionablecontent.net/comics/5602.gif"},
    {"SMBCID", "smbc_webp.htm", "https://www.smbc-comics.com/comics/1746366307-20250504.webp"},
    {"TURNOFFIMG", "turnoff.htm", "https://turnoff.us/image/en/gitsubmodule.png"},
    {"SEQARTIMG", "sequential_art.htm", "https://www.collectedcurios.com/SA_1296_small.jpg"},
    {"WARPEASIMG", "war_and_peas.htm",
     "https://linsedition.files.wordpress.com/2018/03/war-and-peas-not-so-grim1.jpg?w=580&h=648"},
    {"EXOIMG", "extra_ordinary.htm", "https://www.exocomics.com/wp-content/uploads/764.jpg"},
    {"ZITSIMG", "zits.htm", "https://resources.arcamax.com/newspics/97/9712/2a4f1c3e9d.gif"},
    {"BABYBLUESIMG", "baby_blues.htm",
     "https://resources.arcamax.com/newspics/97/9712/7be20d5c41.jpg"},
    {"FOKKESUKKEIMG", "fokke_en_sukke.htm",
     "https://images.nrc.nl/Qx1R9v_fDk2pZ0cA=/1280x/filters:no_upscale()/s3/static.nrc.nl/"
     "wp-content/uploads/2026/12/14/fokke-sukke-1214.png"},
    {"LECTRRIMG", "lectrr.htm",
     "https://prod-img.standaard.be/public/nieuws/lectrr-14-december-2026-a1b2c3d4.jpg"
     "?width=1280&format=jpg"},
    {"RUTHEIMG", "ruthe.htm", "http://ruthe.de/cartoons/strip_2113.jpg"},
    {"GWTBIMG", "gone_with_the_blastwave.htm",
     "https://www.blastwave-comic.com/comics/gwtb119.jpg"},
    {"MONKEYUSERIMG", "monkey_user.htm", "https://www.monkeyuser.com/2026/hotfix/hotfix.png"},
    {"CYANIDEIMG", "cyanide_and_happiness.htm",
     "https://static.explosm.net/2022/06/11022918/bringaparent.png"},
    {"WUMOIMG", "wumo.htm", "https://wumo.com/img/wumo/2026/12/wumo693f1a2b4c5d6.12345678.jpg"},
    {"TPSIMG", "three_panel_soul.htm", "http://www.threepanelsoul.com/comics/1520919271-524.png"},
    {"DOAIMG", "dumbing_of_age.htm", "https://www.dumbingofage.com/comics/2019-12-13-wish.png"},
    {"SAVAGECHICKENSIMG", "savage_chickens.htm",
     "https://www.savagechickens.com/wp-content/uploads/2026/12/chickensnowplan.jpg"},
    {"AWKWARDZOMBIEIMG", "awkward_zombie.htm",
     "https://www.awkwardzombie.com/comics/1765779200-level-up.png"},
    {"FUCHSKINDIMG", "fuchskind.htm",
     "https://www.fuchskind.de/galerie/comics/fuchskind_2026_12_11.png"},
    {"SHELDONIMG", "sheldon.htm",
     "https://www.sheldoncomics.com/wp-content/uploads/2026/12/sheldon-20261215.png"},
};

const WebStrip* WebStripFor(const std::string& token) {
  for (const WebStrip& strip : kWebStrips) {
    if (token == strip.token) return &strip;
  }
  return nullptr;
}

// Rules of the older form, which cut only a part of the address, kept
// under their old tokens for the catalogues and template pages written
// before their strips moved to whole addresses: such a page still shows its
// strip. No strip on offer uses them. The image is that of the old line.
struct LegacyStrip {
  const char* token;
  const char* excerpt;
  const char* oldSource;  // the old catalogue line's src, the token in it
  const char* image;
};
const LegacyStrip kLegacyStrips[] = {
    {"XKCDID", "xkcd.htm", "https://imgs.xkcd.com/comics/XKCDID.png",
     "https://imgs.xkcd.com/comics/ears.png"},
    {"DINOSAURID", "dinosaur_comics.htm", "https://www.qwantz.com/comics/comic2-DINOSAURID.png",
     "https://www.qwantz.com/comics/comic2-3268.png"},
    {"GUNNERKRIGGID", "gunnerkrigg_court.htm",
     "https://www.gunnerkrigg.com/comics/GUNNERKRIGGID.jpg",
     "https://www.gunnerkrigg.com/comics/00001962.jpg"},
    {"GIRLGENIUSID", "girl_genius.htm",
     "https://www.girlgeniusonline.com/ggmain/strips/GIRLGENIUSID.jpg",
     "https://www.girlgeniusonline.com/ggmain/strips/ggmain20150824.jpg"},
    {"RUTHEID", "ruthe.htm", "https://ruthe.de/cartoons/strip_RUTHEID.jpg",
     "https://ruthe.de/cartoons/strip_2113.jpg"},
    {"DOAID", "dumbing_of_age.htm", "https://www.dumbingofage.com/comics/DOAID.png",
     "https://www.dumbingofage.com/comics/2019-12-13-wish.png"},
};

bool IsLegacy(const std::string& token) {
  for (const LegacyStrip& strip : kLegacyStrips) {
    if (token == strip.token) return true;
  }
  return false;
}

bool IsSampleDay(const WebStrip& strip) { return WebStripFor(strip.token) == &strip; }

const funnex::UrlRule* RuleFor(const std::vector<funnex::UrlRule>& rules,
                               const std::string& token) {
  for (const funnex::UrlRule& rule : rules) {
    if (rule.token == token) return &rule;
  }
  return nullptr;
}

// Times of day, 12:00 UTC, in December 2026.
constexpr std::time_t kMonday14 = 1797249600;
constexpr std::time_t kTuesday15 = 1797336000;
constexpr std::time_t kSaturday19 = 1797681600;
constexpr std::time_t kSunday20 = 1797768000;
// The days of the saved Kevin & Kell and Sinfest pages, 12:00 UTC.
constexpr std::time_t kTuesdayMarch20Of2018 = 1521547200;
constexpr std::time_t kSundayOctober24Of2021 = 1635076800;

// Strips whose image address the date rules make: the address a day gives,
// and the excerpt of the site's page of that day, where there is one (Lunch
// comes straight from the paper's picture service).
struct DateStrip {
  const char* name;
  std::time_t day;
  const char* image;
  const char* excerpt;
};
const DateStrip kDateStrips[] = {
    {"Kevin & Kell", kTuesdayMarch20Of2018,
     "https://www.kevinandkell.com/2018/strips/kk20180320.jpg", "kevin_and_kell.htm"},
    {"Kevin & Kell", kTuesday15, "https://www.kevinandkell.com/2026/strips/kk20261215.jpg",
     nullptr},
    {"Lunch", kTuesday15, "https://api.e24.no/content/v1/comics/2026-12-15", nullptr},
    {"Lunch", kSaturday19, "https://api.e24.no/content/v1/comics/2026-12-18", nullptr},
    {"Something Positive", kMonday14, "https://somethingpositive.net/sp12142026.png",
     "something_positive.htm"},
    {"Something Positive", kTuesday15, "https://somethingpositive.net/sp12152026.png", nullptr},
    {"Something Positive", kSaturday19, "https://somethingpositive.net/sp12182026.png", nullptr},
    {"Something Positive", kSunday20, "https://somethingpositive.net/sp12182026.png", nullptr},
    {"Sinfest", kSundayOctober24Of2021, "https://sinfest.xyz/btphp/comics/2021-10-24.jpg",
     "sinfest.htm"},
    {"Sinfest", kMonday14, "https://sinfest.xyz/btphp/comics/2026-12-14.jpg", nullptr},
};

bool IsDateStrip(const std::string& name) {
  for (const DateStrip& strip : kDateStrips) {
    if (name == strip.name) return true;
  }
  return false;
}

const pikora::CatalogueEntry* EntryWithToken(const std::vector<pikora::CatalogueEntry>& entries,
                                             const std::string& token) {
  for (const pikora::CatalogueEntry& entry : entries) {
    if (ImageSource(entry.htmlLine).find(token) != std::string::npos) return &entry;
  }
  return nullptr;
}

TEST(DataSetTest, EveryWebRuleFindsItsStripInItsSitesPage) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  const std::vector<pikora::CatalogueEntry> entries = ReadCatalogue();
  ASSERT_FALSE(rules.url.empty());
  for (const funnex::UrlRule& rule : rules.url) {
    if (IsLegacy(rule.token)) continue;
    EXPECT_NE(WebStripFor(rule.token), nullptr) << "no page excerpt for the rule of " << rule.token;
  }
  for (const WebStrip& strip : kWebStrips) {
    SCOPED_TRACE(std::string(strip.token) + " on " + strip.excerpt);
    const funnex::UrlRule* rule = RuleFor(rules.url, strip.token);
    ASSERT_NE(rule, nullptr) << "no rule for the excerpt";
    const pikora::CatalogueEntry* entry = EntryWithToken(entries, rule->token);
    ASSERT_NE(entry, nullptr) << "no strip in Pikora.ini shows the token";

    const std::string page = Excerpt(strip.excerpt);
    std::string cut;
    EXPECT_TRUE(funnex::CutPage(*rule, page, "https://" + rule->host + rule->path, &cut));
    std::string image = ImageSource(entry->htmlLine);
    image.replace(image.find(rule->token), rule->token.size(), cut);
    EXPECT_EQ(image, strip.image) << "marker " << rule->marker;
  }
}

// A template page of before the move to whole addresses still shows its
// strips, and no strip on offer uses the old rules.
TEST(DataSetTest, OlderTemplatePagesStillShowTheirStrips) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  const std::vector<pikora::CatalogueEntry> entries = ReadCatalogue();
  for (const LegacyStrip& strip : kLegacyStrips) {
    SCOPED_TRACE(strip.token);
    const funnex::UrlRule* rule = RuleFor(rules.url, strip.token);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->form, funnex::UrlRuleForm::kIdentifier);
    EXPECT_EQ(EntryWithToken(entries, strip.token), nullptr) << "a strip on offer uses it";
    std::string cut;
    EXPECT_TRUE(funnex::FindStripId(Excerpt(strip.excerpt), rule->marker, cut));
    std::string image = strip.oldSource;
    image.replace(image.find(strip.token), std::string(strip.token).size(), cut);
    EXPECT_EQ(image, strip.image);
  }
}

// The address a day gives stands in the excerpt, absolute or relative to
// the site.
TEST(DataSetTest, EveryDateRuleStripShowsTheDaysPicture) {
  const std::vector<pikora::CatalogueEntry> entries = ReadCatalogue();
  for (const DateStrip& strip : kDateStrips) {
    SCOPED_TRACE(std::string(strip.name) + " on " + std::to_string(strip.day));
    const pikora::CatalogueEntry* entry = nullptr;
    for (const pikora::CatalogueEntry& candidate : entries) {
      if (candidate.name == strip.name) entry = &candidate;
    }
    ASSERT_NE(entry, nullptr);
    comics::testing::ScopedTempDir dir;
    std::filesystem::copy(kSource / "data" / "comics.ini", dir.path() / funnex::kRuleFile);
    funnex::RecordingHost host;
    funnex::ReaderSettings settings;
    funnex::CRunContext context(host, nullptr, settings);
    std::string line = entry->htmlLine;
    ApplyRules(line, strip.day, context.access());
    EXPECT_EQ(ImageSource(line), strip.image);
    if (strip.excerpt != nullptr) {
      const std::string image = strip.image;
      const std::string onTheSite =
          image.substr(image.find('/', std::string("https://").size()) + 1);
      EXPECT_NE(Excerpt(strip.excerpt).find(onTheSite), std::string::npos) << onTheSite;
    }
  }
}

// Every strip on offer is made by a web rule or by date rules held above.
TEST(DataSetTest, EveryStripOnOfferIsHeldToItsPage) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  for (const pikora::CatalogueEntry& entry : ReadCatalogue()) {
    bool web = false;
    for (const funnex::UrlRule& rule : rules.url) {
      web = web || ImageSource(entry.htmlLine).find(rule.token) != std::string::npos;
    }
    EXPECT_TRUE(web || IsDateStrip(entry.name)) << entry.name;
  }
}

// Every line of the shipped comics.ini reads as the rule it is meant to be,
// and no date rule's text is cut, on any day of a week.
TEST(DataSetTest, EveryLineOfTheRulesIsARule) {
  const std::string text = ReadText(kSource / "data" / "comics.ini");
  for (std::time_t day = kMonday14; day < kMonday14 + 7 * 86400; day += 86400) {
    for (const funnex::RuleLineProblem& problem :
         funnex::CheckRuleLines(text, funnex::BaseDate(day))) {
      ADD_FAILURE() << problem.line << ": " << problem.text << ": " << problem.why;
    }
  }
}

// Rules replace their tokens in the order of the file, so a token inside
// another would spoil it (DAY would spoil DAYLONG).
TEST(DataSetTest, NoTokenIsPartOfAnother) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  std::vector<std::string> tokens;
  for (const funnex::DateRule& rule : rules.date) tokens.push_back(rule.name);
  for (const funnex::UrlRule& rule : rules.url) tokens.push_back(rule.token);
  for (size_t i = 0; i < tokens.size(); ++i) {
    for (size_t j = 0; j < tokens.size(); ++j) {
      if (i == j) continue;
      EXPECT_EQ(tokens[j].find(tokens[i]), std::string::npos) << tokens[i] << " in " << tokens[j];
    }
  }
}

// The template page Pikora writes with every strip on offer chosen.
std::string EveryStripTemplate() {
  std::vector<pikora::CatalogueEntry> entries = ReadCatalogue();
  for (pikora::CatalogueEntry& entry : entries) entry.selected = true;
  const pikora::Catalogue everything(entries);
  return pikora::TemplatePageText(everything, everything.EntryCount());
}

// Funnex's walk over a template of every strip on offer, each site
// answering with its excerpt of the sample day: every strip shows its
// image, and no token is left over.
TEST(DataSetTest, SamplePageShowsEveryStrip) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  const std::string everyStrip = EveryStripTemplate();
  struct Day {
    std::time_t now;
    const char* dayText;
    const char* kevinAndKell;
    const char* lunch;  // none on Saturdays: Friday's stands in
  } days[] = {
      {kTuesday15, "for Tuesday, December 15\"",
       "https://www.kevinandkell.com/2026/strips/kk20261215.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-15\""},
      {kSaturday19, "for Saturday, December 19\"",
       "https://www.kevinandkell.com/2026/strips/kk20261219.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-18\""},
      {kSunday20, "for Sunday, December 20\"",
       "https://www.kevinandkell.com/2026/strips/kk20261220.jpg",
       "https://api.e24.no/content/v1/comics/2026-12-20\""},
  };
  for (const Day& day : days) {
    SCOPED_TRACE(day.dayText);
    comics::testing::ScopedTempDir dir;
    std::filesystem::copy(kSource / "data" / "comics.ini", dir.path() / funnex::kRuleFile);
    auto web = std::make_shared<funnex::FakeHttpClient::Shared>();
    for (const funnex::UrlRule& rule : rules.url) {  // each site sends Funnex on to https
      const WebStrip* strip = WebStripFor(rule.token);
      if (strip == nullptr) continue;  // the test above names it
      funnex::FakeHttpClient::Answer answer;
      answer.body = Excerpt(strip->excerpt);
      answer.finalUrl = "https://" + rule.host + rule.path;
      web->answers[rule.host + rule.path] = {answer};
    }
    funnex::RecordingHost host;
    funnex::ReaderSettings settings;
    funnex::CRunContext context(host, std::make_unique<funnex::FakeHttpClient>(web), settings);
    std::string page = everyStrip;
    ApplyRules(page, day.now, context.access());

    for (const WebStrip& strip : kWebStrips) {
      if (!IsSampleDay(strip)) continue;
      EXPECT_NE(page.find(std::string("<img src=\"") + strip.image + "\""), std::string::npos)
          << strip.image;
    }
    EXPECT_NE(page.find(std::string("<img src=\"") + day.kevinAndKell + "\""), std::string::npos);
    EXPECT_NE(page.find(std::string("<img src=\"") + day.lunch), std::string::npos);
    EXPECT_NE(page.find(day.dayText), std::string::npos);
    EXPECT_EQ(page.find("NotFound"), std::string::npos) << page;
    for (const funnex::DateRule& rule : rules.date) {
      EXPECT_EQ(page.find(rule.name), std::string::npos) << rule.name;
    }
    for (const funnex::UrlRule& rule : rules.url) {
      EXPECT_EQ(page.find(rule.token), std::string::npos) << rule.token;
    }
  }
}

// A strip whose cut fails gets NotFound in place of its token. Every web
// rule cuts the picture's whole address and every strip shows it as the
// whole src, so a failed strip shows the picture file NotFound beside the
// page, the card shipped with the data, and never a broken image.
TEST(DataSetTest, AFailedStripShowsTheCard) {
  const Rules rules = ReadRules(kSource / "data" / "comics.ini");
  size_t webStrips = 0;
  for (const funnex::UrlRule& rule : rules.url) {
    if (IsLegacy(rule.token)) continue;
    ++webStrips;
    EXPECT_EQ(rule.form, funnex::UrlRuleForm::kAddress) << rule.token << " cuts a part only";
  }
  for (const pikora::CatalogueEntry& entry : ReadCatalogue()) {
    for (const funnex::UrlRule& rule : rules.url) {
      if (entry.htmlLine.find(rule.token) == std::string::npos) continue;
      EXPECT_EQ(ImageSource(entry.htmlLine), rule.token) << entry.name;
    }
  }

  comics::testing::ScopedTempDir dir;  // every site out of reach
  std::filesystem::copy(kSource / "data" / "comics.ini", dir.path() / funnex::kRuleFile);
  funnex::RecordingHost host;
  funnex::ReaderSettings settings;
  funnex::CRunContext context(
      host,
      std::make_unique<funnex::FakeHttpClient>(std::make_shared<funnex::FakeHttpClient::Shared>()),
      settings);
  std::string page = EveryStripTemplate();
  ApplyRules(page, kTuesday15, context.access());
  size_t cards = 0;
  for (size_t at = page.find("<img src=\""); at != std::string::npos;
       at = page.find("<img src=\"", at + 1)) {
    cards += page.compare(at, 20, "<img src=\"NotFound\" ") == 0;
  }
  EXPECT_EQ(cards, webStrips) << page;

  const std::string card = ReadBytes(kSource / "data" / "NotFound");
  EXPECT_EQ(card.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// comic_in.htm is what Pikora writes on OK for the Pikora.ini beside it.
TEST(DataSetTest, TemplatePagesAreWhatPikoraWrites) {
  for (const char* set : {"data", "demo"}) {
    const pikora::Catalogue catalogue(
        pikora::ParseCatalogue(ReadText(kSource / set / pikora::kCatalogueFile)));
    EXPECT_EQ(ReadBytes(kSource / set / pikora::kTemplatePage),
              comics::ToWindowsText(pikora::TemplatePageText(catalogue, catalogue.EntryCount())))
        << set;
  }
}

}  // namespace
