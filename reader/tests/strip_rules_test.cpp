#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fake_http_client.h"
#include "reader/core/apply_rules.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "reader/core/strip_history.h"
#include "reader/fetch/strip_fetcher.h"
#include "recording_host.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

// 13 January 2003, 03:00 UTC: the base date is Sunday, 12 January 2003.
constexpr std::time_t kSundayEvening = 1042426800;
constexpr char kParseError[] = "Error parsing for the comic id from the web page.";

// Every rule of |ini| as "D name|dayOffset|text" or "U token|host|path|marker",
// the latter with "|ADDRESS" behind it for the whole-address form.
std::vector<std::string> ReadAll(const std::string& ini) {
  std::vector<std::string> rules;
  RuleReader file(ini);
  DateRule date;
  while (ReadDateRule(file, date)) {
    rules.push_back("D " + date.name + "|" + std::to_string(date.dayOffset) + "|" + date.text);
  }
  UrlRule url;
  while (ReadUrlRule(file, url)) {
    rules.push_back("U " + url.token + "|" + url.host + "|" + url.path + "|" + url.marker +
                    (url.form == UrlRuleForm::kAddress ? "|ADDRESS" : ""));
  }
  return rules;
}

TEST(ReadRulesTest, Sections) {
  struct Case {
    std::string ini;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"DATE1|0|%Y%m%d\nURL|\n", {"D DATE1|0|%Y%m%d"}},
      {"A|1|x\nB|-2|y\nURL|rest|is ignored\nT|h|/p|m\nT2|h2|/p2|m2\n",
       {"D A|1|x", "D B|-2|y", "U T|h|/p|m", "U T2|h2|/p2|m2"}},
      {"A|0|x", {"D A|0|x"}},  // no line end at the end of the file
      {"URL|\nT|h|/p|m", {"U T|h|/p|m"}},
      {"URLS|0|a\nurl|0|b\nURL|\nT|h|/p|m\n", {"D URLS|0|a", "D url|0|b", "U T|h|/p|m"}},
      {"URL\nT|h|/p|m\n", {"D URL\nT|0|/p|m"}},  // "URL" runs on to the next "|"
      // An empty text ends the date rules; the next line is a URL rule.
      {"A|0|x\nX|0|\nB|0|y|z\nURL|\n", {"D A|0|x", "U B|0|y|z"}},
      {"X|0|\nT|h|/p|m\n", {"U T|h|/p|m"}},
      // A field that ends at "|" runs on across line ends.
      {"A|5\nB|1|x\nURL|\n", {"D A|5|1|x"}},
      {"A|0|x\n\nB|0|y\n", {"D A|0|x", "D \nB|0|y"}},
      {"URL|\nT|h|/p\nU|h2|/q|n\n", {"U T|h|/p\nU|h2|/q|n"}},
      // Any empty field ends the URL rules.
      {"URL|\nT|h|/p|\nU|h2|/q|n\n", {}},
      {"URL|\nT||/p|m\nU|h2|/q|n\n", {}},
      {"URL|\n|h|/p|m\nU|h2|/q|n\n", {}},
      {"|0|x\nT|h|/p|m\n", {"U 0|x\nT|h|/p|m"}},
      // "|ADDRESS" at the line's end gives the whole-address form, for that
      // rule only; anywhere else, or in other letters, it is marker text.
      {"URL|\nT|h|/p|src=\"|ADDRESS\nU|h2|/q|n\n", {"U T|h|/p|src=\"|ADDRESS", "U U|h2|/q|n"}},
      {"URL|\nT|h|/p|m|ADDRESS|x\nU|h2|/q|m|address\n",
       {"U T|h|/p|m|ADDRESS|x", "U U|h2|/q|m|address"}},
      {"URL|\nT|h|/p||ADDRESS\nU|h2|/q|n\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.ini), c.expected) << c.ini;
  }
}

TEST(ReadRulesTest, FieldsOfAnyLengthAreReadWhole) {
  const std::string name(500, 'N');
  const std::string text(1000, 't');
  const std::string token(401, 'T');
  const std::string host(400, 'h');
  const std::string path = "/" + std::string(450, 'p');
  const std::string marker(2000, 'm');
  const std::string ini = name + "|0|" + text + "\nB|0|y\nURL|\n" + token + "|" + host + "|" +
                          path + "|" + marker + "\nT|h|/p|m\n";
  EXPECT_EQ(ReadAll(ini),
            (std::vector<std::string>{"D " + name + "|0|" + text, "D B|0|y",
                                      "U " + token + "|" + host + "|" + path + "|" + marker,
                                      "U T|h|/p|m"}));
}

TEST(ReadRulesTest, DayOffsetReadsAsAtoiDoes) {
  struct Case {
    const char* field;
    int expected;
  } cases[] = {
      {"0", 0},
      {"12", 12},
      {"-19", -19},
      {"+7", 7},
      {" \t\n-3x4", -3},
      {"", 0},
      {"abc", 0},
      {"- 3", 0},
      {"1 2", 1},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtoiValue(c.field), c.expected) << c.field;
  }
}

// A rule's cut: the text between the first marker and the next ".".
TEST(FindStripIdTest, Cases) {
  struct Case {
    std::string page;
    std::string marker;
    std::optional<std::string> expected;  // nothing: not found
  } cases[] = {
      {"img src=/art/xy20030113.gif", "/art/", "xy20030113"},
      {"img src=/art/xy20030113.gif", "/img/", std::nullopt},  // no marker
      {"img src=/art/xy20030113", "/art/", std::nullopt},      // no period behind it
      {"a.b /art/xy", "/art/", std::nullopt},                  // a period before it counts not
      {"img src=/art/.gif", "/art/", ""},                      // an empty value is found
      {"/art/first.gif /art/second.gif", "/art/", "first"},    // the first marker counts
      {"no. marker", "", "no"},                                // empty marker: from the start
      {"", "", std::nullopt},
      {"program3.", "Program", std::nullopt},  // case-sensitive
      {"program 4.", "program", " 4"},         // nothing is trimmed
      {"id=<b> x7 </b>.", "id=", "<b> x7 </b>"},
      {std::string("m\0a.b", 5), std::string("m\0", 2), "a"},  // any bytes
  };
  for (const Case& c : cases) {
    std::string result = "old value";
    EXPECT_EQ(FindStripId(c.page, c.marker, result), c.expected.has_value())
        << c.page << " / " << c.marker;
    EXPECT_EQ(result, c.expected.value_or("")) << c.page << " / " << c.marker;
  }
}

TEST(ReplaceAllTest, Cases) {
  struct Case {
    std::string page;
    const char* token;
    const char* text;
    std::string expected;
  } cases[] = {
      {"<img src=ID.gif> ID", "ID", "ID7", "<img src=ID7.gif> ID7"},  // inserted once
      {"aXbXc", "X", "", "abc"},
      {"DATE1DATE1", "DATE1", "20030112", "2003011220030112"},
      {"aaa", "aa", "b", "ba"},  // left to right, no overlaps
      {"abab", "ab", "a", "aa"},
      {"no token here", "ID", "x", "no token here"},
      {"", "ID", "x", ""},
      {"ID", "ID", "longer text", "longer text"},
      {"case id", "ID", "x", "case id"},
  };
  for (const Case& c : cases) {
    std::string page = c.page;
    ReplaceAll(page, c.token, c.text);
    EXPECT_EQ(page, c.expected) << c.page << " / " << c.token;
  }
}

TEST(ReplaceAllTest, TokenTenTimes) {
  std::string page;
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    page += "<p>TOKEN</p>\n";
    expected += "<p>strip</p>\n";
  }
  ReplaceAll(page, "TOKEN", "strip");
  EXPECT_EQ(page, expected);
}

class ApplyRulesTest : public ::testing::Test {
 protected:
  // Runs the rules of |ini| (written as a Windows text file) over |page|.
  std::string Apply(const std::string& ini, std::string page) {
    comics::testing::WriteBytes(kRuleFile, comics::ToWindowsText(ini));
    return ApplyWithoutFile(std::move(page));
  }
  std::string ApplyWithoutFile(std::string page) {
    CRunContext context(host_, std::make_unique<FakeHttpClient>(web_), settings_);
    ApplyRules(page, kSundayEvening, context.access());
    return page;
  }

  comics::testing::ScopedTempDir dir_;
  std::shared_ptr<FakeHttpClient::Shared> web_ = std::make_shared<FakeHttpClient::Shared>();
  RecordingHost host_;
  ReaderSettings settings_;
};

TEST_F(ApplyRulesTest, DateRules) {
  EXPECT_EQ(Apply("DATE1|0|%Y%m%d\nURL|\n", "<p>DATE1</p>\n<img src=\"DATE1.gif\">\n"),
            "<p>20030112</p>\n<img src=\"20030112.gif\">\n");
  // Each rule sees the page as the rules before it left it.
  EXPECT_EQ(Apply("A|0|<B>\nB|1|%d\nC|0|x\nC1|0|%Y\n", "A C1 B C"), "<11> x1 11 x");
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(web_->requests.empty());
}

TEST_F(ApplyRulesTest, WindowsLineEnds) {
  web_->pages["strips.example/today"] = "id=ab12.";
  comics::testing::WriteBytes(kRuleFile,
                              "YEAR|0|%Y\r\nSUNDAYONLY|0|sun\r\nURL|\r\n"
                              "STRIP|strips.example|/today|id=\r\n");
  EXPECT_EQ(ApplyWithoutFile("YEAR SUNDAYONLY STRIP\n"), "2003 sun ab12\n");
  EXPECT_EQ(web_->requests, std::vector<std::string>{"strips.example/today"});
}

TEST_F(ApplyRulesTest, MissingRuleFileChangesNothing) {
  EXPECT_EQ(ApplyWithoutFile("DATE1 STRIP\n"), "DATE1 STRIP\n");
  EXPECT_TRUE(host_.lines.empty());
}

TEST_F(ApplyRulesTest, UrlRules) {
  web_->pages["a.example/daily.html"] = "<img src=\"/art/a20030112.gif\">";
  web_->pages["b.example/strip?d=1"] = "<img src=\"/art/b-7.gif\">";
  const std::string page = Apply(
      "URL|\nSTRIPA|a.example|/daily.html|/art/\nUNUSED|c.example|/x|/art/\n"
      "STRIPB|b.example|/strip?d=1|/art/\nSTRIPA|b.example|/strip?d=1|/art/\n",
      "STRIPA STRIPB STRIPA\n");
  EXPECT_EQ(page, "a20030112 b-7 a20030112\n");
  // Pages are fetched side by side, so only the set of requests is fixed.
  std::vector<std::string> requests = web_->requests;
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (std::vector<std::string>{"a.example/daily.html", "b.example/strip?d=1"}));
  EXPECT_EQ(host_.lines, (std::vector<std::string>{
                             "Skipping unused token STRIPA",
                             "Finished with STRIPB",
                             "About to read web page for STRIPB",
                             "Skipping unused token UNUSED",
                             "Finished with STRIPA",
                             "About to read web page for STRIPA",
                         }));
}

TEST_F(ApplyRulesTest, UnreachablePageGivesNotFound) {
  EXPECT_EQ(Apply("URL|\nGONE|unreachable.example|/|/art/\n", "<a href=GONE>GONE</a>\n"),
            "<a href=NotFound>NotFound</a>\n");
  EXPECT_EQ(web_->requests, std::vector<std::string>{"unreachable.example/"});
  EXPECT_EQ(host_.lines, (std::vector<std::string>{"Finished with GONE", kParseError,
                                                   "About to read web page for GONE"}));
}

// Rules of the whole-address form put the image's whole address in place of
// the token, resolved against the page's address and escaped like an
// identifier; a cut that yields no address is NotFound with the usual lines.
TEST_F(ApplyRulesTest, WholeAddressRules) {
  struct Case {
    std::string page;
    std::string expected;
  } cases[] = {
      {R"(<img id="c" src="strips/it's.webp?a=1&amp;b=2">)",
       "http://a.example/dir/strips/it&#39;s.webp?a=1&b=2"},
      {R"(<img id="c" src="//cdn.example/x.gif">)", "http://cdn.example/x.gif"},
      {R"-(<img id="c" src="javascript:alert(1)">)-", "NotFound"},
      {R"(<img id="c" src="">)", "NotFound"},
      {R"(<img src="/logo.png">)", "NotFound"},
  };
  for (const Case& c : cases) {
    web_->pages["a.example/dir/page.html"] = c.page;
    host_.lines.clear();
    EXPECT_EQ(Apply("URL|\nIMG|a.example|/dir/page.html|id=\"c\" src=\"|ADDRESS\n",
                    "<img src=\"IMG\">\n"),
              "<img src=\"" + c.expected + "\">\n")
        << c.page;
    std::vector<std::string> lines = {"Finished with IMG", "About to read web page for IMG"};
    if (c.expected == "NotFound") lines.insert(lines.begin() + 1, kParseError);
    EXPECT_EQ(host_.lines, lines) << c.page;
  }
}

// Each run keeps the identifiers it found, with the day each last changed.
TEST_F(ApplyRulesTest, KeepsTheHistoryOfTheIdentifiersFound) {
  web_->pages["a.example/daily.html"] = "<img src=\"/art/a20030112.gif\">";
  const std::string ini = "URL|\nSTRIPA|a.example|/daily.html|/art/\nGONE|gone.example|/|/art/\n";
  Apply(ini, "STRIPA GONE\n");
  EXPECT_EQ(comics::testing::ReadBytes(kStripHistoryFile), "STRIPA|2003-01-13|a20030112\r\n");
  comics::testing::WriteBytes(kStripHistoryFile, "STRIPA|2003-01-01|a20030112\r\n");
  Apply(ini, "STRIPA GONE\n");  // unchanged: its day stays
  EXPECT_EQ(comics::testing::ReadBytes(kStripHistoryFile), "STRIPA|2003-01-01|a20030112\r\n");
}

TEST_F(ApplyRulesTest, IdentifiersAreInsertedOnceAndEscaped) {
  web_->pages["a.example/id"] = "id=ID7.";
  web_->pages["b.example/evil"] = "id=x\"><script>alert('1')</script>.";
  EXPECT_EQ(Apply("URL|\nID|a.example|/id|id=\nEVIL|b.example|/evil|id=\n",
                  "<img src=\"ID.gif\" alt=ID>\n<img src=\"EVIL.gif\">\n"),
            "<img src=\"ID7.gif\" alt=ID7>\n"
            "<img src=\"x&quot;&gt;&lt;script&gt;alert(&#39;1&#39;)&lt;/script&gt;.gif\">\n");
}

}  // namespace
}  // namespace funnex
