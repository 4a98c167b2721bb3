// Tokens and rules added to comics.ini's text for a new strip.

#include "selector/core/rule_additions.h"

#include <gtest/gtest.h>

namespace pikora {
namespace {

TEST(RuleAdditionsTest, TokensAreEveryLinesFirstField) {
  const std::string text =
      "DAYLONG|0|%A, %B %#d\nURL|\nXKCDID|xkcd.com|/|src=\"\n\n  \nNOT A RULE\nLAST|h|/|m";
  const std::vector<std::string> want = {"DAYLONG", "XKCDID", "NOT A RULE", "LAST"};
  EXPECT_EQ(RuleTokens(text), want);
}

TEST(RuleAdditionsTest, UniqueTokenClashesWithNoTokenEitherWay) {
  const struct {
    const char* token;
    std::vector<std::string> taken;
    const char* want;
  } cases[] = {
      {"CATID", {"DOGID", "DAYLONG"}, "CATID"},
      {"XKCDID", {"XKCDID"}, "XKCD2ID"},
      {"XKCDID", {"XKCDID", "XKCD2ID"}, "XKCD3ID"},
      {"CATID", {"BOBCATID"}, "CAT2ID"},     // inside a taken one
      {"CATPATH", {"CATPATH"}, "CAT2PATH"},  // the date rule's ending
      {"CATIMG", {"CATIMG"}, "CAT2IMG"},
      {"FOO", {"FOO"}, "FO2O"},               // no known ending
      {"CATID", {"CATID", "T2I"}, "CAT3ID"},  // the number makes a clash
      {"MONDAYID", {"DAY"}, "STRIP2ID"},      // a taken one inside the stem
      {"AID", {"A", "I"}, ""},                // nothing is free
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UniqueToken(c.token, c.taken), c.want) << c.token;
  }
}

TEST(RuleAdditionsTest, RulesGoWhereFunnexReadsThem) {
  const struct {
    const char* text;
    const char* dateRule;
    const char* webRule;
    const char* want;
  } cases[] = {
      {"D|0|x\nURL|\nA|h|/|m\n", "", "B|h|/|m", "D|0|x\nURL|\nA|h|/|m\nB|h|/|m\n"},
      {"D|0|x\nURL|\nA|h|/|m\n", "E|0|%Y", "B|h|/|m|ADDRESS",
       "D|0|x\nE|0|%Y\nURL|\nA|h|/|m\nB|h|/|m|ADDRESS\n"},
      {"D|0|x\nURL|\nA|h|/|m\n", "E|0|%Y", "", "D|0|x\nE|0|%Y\nURL|\nA|h|/|m\n"},
      // Blank lines at the end would end the rules before the new one.
      {"URL|\nA|h|/|m\n\n\n", "", "B|h|/|m", "URL|\nA|h|/|m\nB|h|/|m\n\n\n"},
      // A last line without its line end gets one.
      {"URL|\nA|h|/|m", "", "B|h|/|m", "URL|\nA|h|/|m\nB|h|/|m\n"},
      {"URL|\n", "", "B|h|/|m", "URL|\nB|h|/|m\n"},
      {"URL|", "E|0|%Y", "B|h|/|m", "E|0|%Y\nURL|\nB|h|/|m\n"},
      // No "URL|" line, or no file: one is made.
      {"D|0|x\n", "E|0|%Y", "B|h|/|m", "D|0|x\nE|0|%Y\nURL|\nB|h|/|m\n"},
      {"", "", "B|h|/|m", "URL|\nB|h|/|m\n"},
  };
  for (const auto& c : cases) {
    const std::string text = AddRules(c.text, c.dateRule, c.webRule);
    EXPECT_EQ(text, c.want) << c.text;
    const std::string dateToken = std::string(c.dateRule).substr(0, 1);
    const std::string webToken = std::string(c.webRule).substr(0, 1);
    EXPECT_TRUE(ReadsRules(text, dateToken, webToken)) << c.text;
  }
}

TEST(RuleAdditionsTest, ALineThatIsNoRuleHidesTheRulesAfterIt) {
  const struct {
    const char* text;
    const char* dateToken;
    const char* webToken;
    bool read;
  } cases[] = {
      {"D|0|x\nURL|\nA|h|/|m\nB|h|/|m\n", "D", "B", true},
      {"D|0|x\nURL|\nA|h|/|m\nB|h|/|m\n", "", "C", false},
      {"D|0|x\nURL|\nA|h|/|m\nB|h|/|m\n", "A", "", false},  // a web rule's token
      {"URL|\nA|h|/|m\nNOT A RULE\nB|h|/|m\n", "", "B", false},
      {"URL|\nA|h|/\nB|h|/|m\n", "", "B", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadsRules(c.text, c.dateToken, c.webToken), c.read) << c.text << " " << c.webToken;
  }
}

}  // namespace
}  // namespace pikora
