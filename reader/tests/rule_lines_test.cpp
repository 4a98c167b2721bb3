/*
 * Checks CheckRuleLines, which reads a comics.ini text against a base date and returns one
 * RuleLineProblem per line that is not read as meant, with its line number, reason and own text.
 * It also checks NotRulesWarning, which folds those problems into the single line a run prints.
 * The cases cover well-formed files, each single mistake with its exact wording, the text kept for
 * a problem, and how the warning lists and counts lines.
 */
#include "reader/core/rule_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/core/date_rule_text.h"

namespace funnex {
namespace {

// Tuesday, 15 December 2026, as the base date.
const std::tm kBaseDate = BaseDate(1797336000);

// Each line number with its reason, "3: the host must ...".
std::vector<std::string> Problems(const std::string& ini) {
  std::vector<std::string> found;
  // The base date matters: format rules are expanded for that Tuesday before their length is
  // judged.
  for (const RuleLineProblem& problem : CheckRuleLines(ini, kBaseDate)) {
    found.push_back(std::to_string(problem.line) + ": " + problem.why);
  }
  return found;
}

TEST(CheckRuleLinesTest, GoodFilesHaveNoProblems) {
  // An empty file, even one with no "URL|" line, has no problems.
  EXPECT_EQ(Problems(""), std::vector<std::string>{});
  // Markup in a text, a positive day count, a query in a path and the "|ADDRESS" form are all
  // accepted as written.
  EXPECT_EQ(Problems("DAY|0|%A, %B %#d\nSUNDAYNOTE|0|<b>colour</b>\nBACK|2|%Y\nURL|\n"
                     "A|a.example|/|src=\"/art/\nB|b.example|/x?y=1|src=\"|ADDRESS\n"),
            std::vector<std::string>{});
  // Empty lines at the end spoil nothing.
  EXPECT_EQ(Problems("URL|\nA|a.example|/|m\n\n \n"), std::vector<std::string>{});
}

// The mistakes a new user makes, each of which the run reads without a word.
TEST(CheckRuleLinesTest, NamesEachLineThatIsNotARule) {
  // Each case holds one mistake, so exactly one problem is expected. For LONG, "%A" gives
  // "Tuesday", and seven of them with six spaces come to 7*7+6 = 55 characters, which is past the
  // cut at 49.
  const struct {
    std::string ini;
    std::vector<std::string> expected;
  } cases[] = {
      {"DAY|0|%d\n\nURL|\nA|a.example|/|m\n",
       {"2: an empty line: the rule after it is read wrongly, and so may all that follow"}},
      {"URL|\nA|a.example|/|m\n\nB|b.example|/|m\n",
       {"3: an empty line: the rule after it is read wrongly, and so may all that follow"}},
      {"# my strips\nDAY|0|%d\nURL|\n",
       {"1: comments are not allowed: the line is read as a rule and spoils those after it"}},
      {"URL|\nA|a.example|/\nB|b.example|/|m\n",
       {"2: a web rule needs four fields, token|host|path|marker; this one runs on into the "
        "next line and spoils the rule there"}},
      {"DAY|x|%d\nURL|\n", {"1: the day count \"x\" is not a whole number (read as 0)"}},
      {"DAY|0|%d\nAHEAD|-2|%d\nURL|\n",
       {"2: the day count -2 is negative: it counts days back, so the rule gives a day after "
        "today's"}},
      {"LONG|0|%A %A %A %A %A %A %A\nURL|\n",
       {"1: the text comes to 49 characters or more and is cut at 49"}},
      {"DAY|0\nURL|\n",
       {"1: a date rule needs three fields, name|days back|format; this one runs on into the "
        "next line"}},
      {"DAY|0|\nURL|\n",
       {"1: the format is empty: the date rules end here and the next line is read as a web "
        "rule"}},
      {"URL\nA|a.example|/|m\n", {"1: the line that starts the web rules must read \"URL|\""}},
      {"URL|\nA|http://a.example|/|m\n",
       {"2: the host must be a bare name, without http:// or a path"}},
      {"URL|\nA|a.example|strip|m\n", {"2: the path must begin with \"/\""}},
      {"URL|\nA|a.example|/||ADDRESS\n", {"2: the marker is empty: the web rules end here"}},
      {"URL|\n|a.example|/|m\n", {"2: the token is empty: the web rules end here"}},
  };
  // Streaming the file text makes a failing case show which ini it was.
  for (const auto& c : cases) EXPECT_EQ(Problems(c.ini), c.expected) << c.ini;
}

TEST(CheckRuleLinesTest, KeepsTheLineAsItStands) {
  const std::vector<RuleLineProblem> problems =
      CheckRuleLines("URL|\nA|a.example|/\nB|b.example|/|m\n", kBaseDate);
  // ASSERT stops here when the count differs, so problems[0] is not read from an empty vector.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2);
  // The text is the faulty line without its line end, not the rule it runs into.
  EXPECT_EQ(problems[0].text, "A|a.example|/");
}

// A run names the lines that are no rules in one line; rules that are read,
// if not as meant, are left to --check.
TEST(CheckRuleLinesTest, WarningNamesTheLinesThatAreNoRules) {
  const struct {
    std::string ini;
    std::string expected;
  } cases[] = {
      {"URL|\nA|a.example|/|m\n", ""},
      {"DAY|x|%d\nAHEAD|-1|%d\nURL|\nA|http://a.example|/|m\n", ""},
      {"URL|\nA|a.example|/\nB|b.example|/|m\n",
       "comics.ini: line 2 is not a rule; funnex --check names it"},
      {"DAY|0|%d\nURL|\nA|a.example|/\nB|b.example|/|m\n# mine\nC|c.example|/|m\n",
       "comics.ini: lines 3 and 5 are not rules; funnex --check names them"},
      {"# 1\n# 2\nDAY|x|%d\n# 4\nURL|\n",
       "comics.ini: lines 1, 2 and 4 are not rules; funnex --check names them"},
      {"#\n#\n#\n#\n#\n#\nURL|\n",
       "comics.ini: lines 1, 2, 3, 4, 5 and 6 are not rules; funnex --check names them"},
      {"#\n#\n#\n#\n#\n#\n#\n#\nURL|\n",
       "comics.ini: lines 1, 2, 3, 4, 5 and 3 more are not rules; funnex --check names them"},
  };
  // Five numbers are written out and the rest are counted, so eight comment lines give "1, 2, 3,
  // 4, 5 and 3 more", while six are all listed.
  for (const auto& c : cases) {
    EXPECT_EQ(NotRulesWarning(CheckRuleLines(c.ini, kBaseDate)), c.expected) << c.ini;
  }
}

}  // namespace
}  // namespace funnex
