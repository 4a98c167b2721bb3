// A proposed strip made ready to add, and added to comics.ini and the
// catalogue.

#include "selector/core/strip_addition.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::MakeReadOnly;
using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

// As the page reader proposes it: a name taken from the host, which the
// address in the heading's link holds too.
const StripProposal kProposal = {
    "ROOFCATID|www.roofcat.example|/|<div id=\"comic\"><img src=\"|ADDRESS",
    "ROOFCATPATH|0|strips/%Y%m%d",
    "roofcat.example|<h3><a href=\"http://www.roofcat.example/\">roofcat.example</a></h3>"
    "<p><img src=\"ROOFCATID\" alt=\"roofcat.example for DAYLONG\"></p>|Y",
    "roofcat.example"};

// The html line the tests expect: the name is both the link text and the alt text, the token is
// the image source, and the link stays the proposal's.
std::string Html(const std::string& name, const std::string& token) {
  return "<h3><a href=\"http://www.roofcat.example/\">" + name + "</a></h3><p><img src=\"" + token +
         "\" alt=\"" + name + " for DAYLONG\"></p>";
}

TEST(StripAdditionTest, TakesTheNameAndUniqueTokens) {
  const struct {
    const char* name;
    const char* rules;
    const char* wantHtml;
    const char* wantRules;
  } cases[] = {
      {"roofcat.example", "DAYLONG|0|%A\nURL|\nXKCDID|xkcd.com|/|m\n",
       "<h3><a href=\"http://www.roofcat.example/\">roofcat.example</a></h3><p><img "
       "src=\"ROOFCATID\" alt=\"roofcat.example for DAYLONG\"></p>",
       "DAYLONG|0|%A\nROOFCATPATH|0|strips/%Y%m%d\nURL|\nXKCDID|xkcd.com|/|m\n"
       "ROOFCATID|www.roofcat.example|/|<div id=\"comic\"><img src=\"|ADDRESS\n"},
      // Renamed, blanks around dropped, markup escaped; the link stays.
      {"  Roof & <Cat> ", "URL|\n", nullptr,
       "ROOFCATPATH|0|strips/%Y%m%d\nURL|\n"
       "ROOFCATID|www.roofcat.example|/|<div id=\"comic\"><img src=\"|ADDRESS\n"},
      // Tokens that are taken, or that a taken one is inside of.
      {"Roof Cat", "ROOFCATPATH|0|%Y\nURL|\nROOFCATID|old.example|/|m\n", nullptr,
       "ROOFCATPATH|0|%Y\nROOFCAT2PATH|0|strips/%Y%m%d\nURL|\nROOFCATID|old.example|/|m\n"
       "ROOFCAT2ID|www.roofcat.example|/|<div id=\"comic\"><img src=\"|ADDRESS\n"},
      {"Roof Cat", "URL|\nCAT|cat.example|/|m\n", nullptr,
       "STRIP2PATH|0|strips/%Y%m%d\nURL|\nCAT|cat.example|/|m\n"
       "STRIP2ID|www.roofcat.example|/|<div id=\"comic\"><img src=\"|ADDRESS\n"},
  };
  // One expected line per case, in order. The second shows the name's markup escaped and its
  // blanks trimmed.
  const std::string wantHtml[] = {
      Html("roofcat.example", "ROOFCATID"),
      Html("Roof &amp; &lt;Cat&gt;", "ROOFCATID"),
      Html("Roof Cat", "ROOFCAT2ID"),
      Html("Roof Cat", "STRIP2ID"),
  };
  // Its one entry is named "Old Roof", which no case here repeats, so a name clash can't make
  // these cases fail.
  const Catalogue catalogue({{"Old Roof", "<p>OLD</p>", false}});
  for (size_t i = 0; i < std::size(cases); ++i) {
    StripAddition addition;
    std::string error;
    // PrepareStrip works on the rules text it is given and fills addition with the new entry and
    // the whole new text. In the fourth case the taken "CAT" lies inside every ROOFCAT token, so
    // the stem becomes STRIP2.
    ASSERT_TRUE(
        PrepareStrip(kProposal, cases[i].name, cases[i].rules, catalogue, &addition, &error))
        << i << ": " << error;
    EXPECT_EQ(addition.entry.htmlLine, wantHtml[i]) << i;
    // A prepared strip comes selected, whatever its name.
    EXPECT_TRUE(addition.entry.selected) << i;
    EXPECT_EQ(addition.rulesText, cases[i].wantRules) << i;
  }
}

TEST(StripAdditionTest, ABadNameOrRulesFileAddsNothing) {
  const struct {
    const char* name;
    const char* rules;
    const char* error;
  } cases[] = {
      {"   ", "URL|\n", "The strip needs a name."},
      {"Roof|Cat", "URL|\n", "A strip's name can't hold \"|\" or a control character."},
      {"Roof\tCat", "URL|\n", "A strip's name can't hold \"|\" or a control character."},
      {"Old Roof", "URL|\n",
       "The catalogue has a strip named \"Old Roof\" already; give this one another name."},
      {"Roof Cat", "URL|\nXKCDID|h|/|m\nNOT A RULE\n",
       "comics.ini has a line that is not a rule where the new rules would go; mend it first "
       "(funnex --check names it)."},
      {"Roof Cat", "URL|\nI|h|/|m\nA|h|/|m\nD|h|/|m\n",
       "Every token like ROOFCATPATH is taken in comics.ini; none is left for this strip."},
  };
  const Catalogue catalogue({{"Old Roof", "<p>OLD</p>", false}});
  for (const auto& c : cases) {
    StripAddition addition;
    std::string error;
    // Each bad input gives false and exactly the message shown. The inputs are a blank name, "|",
    // a tab and a taken name; a line that is no rule after "URL|" would hide the new rule; and I,
    // A and D each sit inside every token tried.
    EXPECT_FALSE(PrepareStrip(kProposal, c.name, c.rules, catalogue, &addition, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(StripAdditionTest, AddsToTheRulesFileThenTheCatalogue) {
  // A proposal with no date rule, so only the web rule is added to comics.ini.
  const StripProposal webOnly = {kProposal.webRule, "", kProposal.catalogueLine, kProposal.name};
  // The rule is written with CR LF, and a last line that had no line end gets one too.
  const std::string rule = webOnly.webRule + "\r\n";
  const struct {
    const char* before;  // "" for no file
    std::string after;
  } cases[] = {
      {"DAYLONG|0|%A\r\nURL|\r\nX|h|/|m", "DAYLONG|0|%A\r\nURL|\r\nX|h|/|m\r\n" + rule},
      {"", "URL|\r\n" + rule},
  };
  for (const auto& c : cases) {
    // Each case gets its own temp dir, and the relative file names used here and by AddStrip are
    // expected to land in it.
    ScopedTempDir dir;
    // An empty before means comics.ini doesn't exist, and AddStrip makes one that starts with the
    // "URL|" line.
    if (*c.before != '\0') WriteBytes("comics.ini", c.before);
    Catalogue catalogue({{"Old Roof", "<p>OLD</p>", false}});
    std::string error;
    ASSERT_TRUE(AddStrip(webOnly, "Roof Cat", catalogue, &error)) << error;
    EXPECT_EQ(ReadBytes("comics.ini"), c.after);
    ASSERT_EQ(catalogue.EntryCount(), 2);
    // The new strip is appended after "Old Roof" and selected, with the name given here rather
    // than the proposal's.
    EXPECT_EQ(*catalogue.EntryAt(1),
              (CatalogueEntry{"Roof Cat", Html("Roof Cat", "ROOFCATID"), true}));
  }
}

TEST(StripAdditionTest, ARulesFileThatCantBeWrittenAddsNothing) {
  ScopedTempDir dir;
  WriteBytes("comics.ini", "URL|\r\n");
  MakeReadOnly("comics.ini");
  Catalogue catalogue;
  std::string error;
  // A failed write of comics.ini leaves both the file and the catalogue unchanged, and the error
  // carries the system's reason.
  EXPECT_FALSE(AddStrip(kProposal, "Roof Cat", catalogue, &error));
  EXPECT_EQ(error, "Can't write comics.ini: Permission denied; nothing was added.");
  EXPECT_EQ(ReadBytes("comics.ini"), "URL|\r\n");
  EXPECT_EQ(catalogue.EntryCount(), 0);
}

}  // namespace
}  // namespace pikora
