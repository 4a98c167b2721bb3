/*
 * Tests MergeRuleLines, a three-way merge of comics.ini rule texts keyed by each line's leading
 * token, with the release installed last as base, the user's copy as ours and the new release as
 * theirs. A table of cases builds each text from kBase with Edited and Inserted and checks the
 * merged text, the release lines set aside as conflicts, and the tokens reported as conflicting or
 * kept. Other tests check that line ends and trailing empty lines are not changes, and that texts
 * with a repeated token, an empty line amid rules or a tokenless line are refused with an error
 * naming the copy and its lines.
 */
#include "renovo/core/rule_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace renovo {
namespace {

// Lines joined by |end|, each ended by it.
std::string Text(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  // Every line, the last included, gets the end, so {"a", "b"} gives "a\r\nb\r\n".
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The release installed last: two date rules that build on one another, the
// URL line, three web rules.
const std::vector<std::string> kBase = {
    "DAYLONG|0|TODAY",           "TODAY|0|%Y-%m-%d",          "URL|",
    "AID|a.example|/|src=\"/a/", "BID|b.example|/|src=\"/b/", "CID|c.example|/|src=\"/c/"};

// An empty |line| removes the line at |at|, so Edited(kBase, 4, "") drops BID and CID moves up to
// index 4; any other value replaces it.
std::vector<std::string> Edited(std::vector<std::string> lines, size_t at, std::string line) {
  if (line.empty()) {
    lines.erase(lines.begin() + at);
  } else {
    lines[at] = line;
  }
  return lines;
}

// Puts |line| before index |at|, so an |at| of 6 appends after CID, the last of kBase's six lines.
std::vector<std::string> Inserted(std::vector<std::string> lines, size_t at, std::string line) {
  lines.insert(lines.begin() + at, line);
  return lines;
}

TEST(RuleMergeTest, MergesEachTokensLine) {
  const std::string aMended = "AID|a.example|/new|src=\"/a/";
  const std::string aUsers = "AID|a.example|/|src=\"/strips/a/";
  const std::string mine = "MYID|my.example|/|my-strip|ADDRESS";
  const std::string theirNew = "NEWID|new.example|/|src=\"/n/";
  struct Case {
    const char* name;
    std::vector<std::string> ours, theirs, merged;
    // conflicts holds the release's lines not taken, conflictTokens the tokens both sides changed
    // differently, keptTokens the user's changed lines kept though the release removed them; cases
    // without these leave them empty.
    std::vector<std::string> conflicts = {}, conflictTokens = {}, keptTokens = {};
  } cases[] = {
      {"the release changed a line, the user did not", kBase, Edited(kBase, 3, aMended),
       Edited(kBase, 3, aMended)},
      {"the user changed a line, the release did not", Edited(kBase, 3, aUsers), kBase,
       Edited(kBase, 3, aUsers)},
      {"both changed a line alike", Edited(kBase, 3, aMended), Edited(kBase, 3, aMended),
       Edited(kBase, 3, aMended)},
      {"both changed a line, each its own way",
       Edited(kBase, 3, aUsers),
       Edited(kBase, 3, aMended),
       Edited(kBase, 3, aUsers),
       {aMended},
       {"AID"}},
      {"the user's web rule goes after the release's new ones", Inserted(kBase, 4, mine),
       Inserted(kBase, 6, theirNew), Inserted(Inserted(kBase, 6, theirNew), 7, mine)},
      {"the user's date rule keeps its place", Inserted(kBase, 1, "SHORT|0|%d"),
       Edited(Inserted(kBase, 0, "FIRST|1|%d"), 2, "TODAY|0|%Y%m%d"),
       Inserted(Inserted(Edited(kBase, 1, "TODAY|0|%Y%m%d"), 0, "FIRST|1|%d"), 2, "SHORT|0|%d")},
      {"the release removed a line the user left", kBase, Edited(kBase, 4, ""),
       Edited(kBase, 4, "")},
      {"the release removed a line the user changed",
       Edited(kBase, 4, "BID|b.example|/|b/"),
       Edited(kBase, 4, ""),
       Inserted(Edited(kBase, 4, ""), 5, "BID|b.example|/|b/"),
       {},
       {},
       {"BID"}},
      {"the user removed a line the release left", Edited(kBase, 5, ""), kBase,
       Edited(kBase, 5, "")},
      {"the user removed a line the release changed",
       Edited(kBase, 5, ""),
       Edited(kBase, 5, "CID|c.example|/|c/"),
       Edited(kBase, 5, ""),
       {"CID|c.example|/|c/"},
       {"CID"}},
      {"both added one token, each their own line",
       Inserted(kBase, 6, mine),
       Inserted(kBase, 6, "MYID|my.example|/|theirs/"),
       Inserted(kBase, 6, mine),
       {"MYID|my.example|/|theirs/"},
       {"MYID"}},
  };
  // In the web-rule case the user's MYID, inserted between AID and BID, ends up after the
  // release's new NEWID at the end. In the date-rule case SHORT keeps its place right after
  // DAYLONG, giving FIRST, DAYLONG, SHORT, TODAY.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleMerge merge;
    std::string error;
    // ASSERT leaves the whole test, so one refused merge skips the cases after it; the error text
    // is printed.
    ASSERT_TRUE(MergeRuleLines(Text(kBase), Text(c.ours), Text(c.theirs), &merge, &error)) << error;
    // Merged text and conflicts come out with LF ends whatever the inputs used.
    EXPECT_EQ(merge.text, Text(c.merged, "\n"));
    EXPECT_EQ(merge.conflicts, Text(c.conflicts, "\n"));
    EXPECT_EQ(merge.conflictTokens, c.conflictTokens);
    EXPECT_EQ(merge.keptTokens, c.keptTokens);
  }
}

// Ours uses LF and has no end on its last line; theirs uses CR LF plus two empty lines. Only AID's
// edit may count, MYID goes after CID, and the result has LF ends with no trailing empty line.
TEST(RuleMergeTest, LineEndsDoNotCountAsChanges) {
  const std::string aMended = "AID|a.example|/new|src=\"/a/";
  // The user's copy saved with LF alone, its last line without an end; the
  // release's with CR LF and trailing empty lines.
  std::string ours = Text(kBase, "\n") + "MYID|my.example|/|m/";
  const std::string theirs = Text(Edited(kBase, 3, aMended)) + "\r\n\r\n";
  RuleMerge merge;
  std::string error;
  ASSERT_TRUE(MergeRuleLines(Text(kBase), ours, theirs, &merge, &error)) << error;
  EXPECT_EQ(merge.text, Text(Inserted(Edited(kBase, 3, aMended), 6, "MYID|my.example|/|m/"), "\n"));
  EXPECT_TRUE(merge.conflictTokens.empty());
}

TEST(RuleMergeTest, RefusesTextsThatCannotBeKeyed) {
  struct Case {
    std::string base, ours, theirs;
    const char* error;
  } cases[] = {
      {Text(kBase), Text(Inserted(kBase, 6, "AID|x.example|/|x/")), Text(kBase),
       "your comics.ini names the token AID twice (lines 4 and 7)"},
      {Text(kBase), Text(kBase), Text(Inserted(kBase, 1, "DAYLONG|1|%d")),
       "the release's comics.ini names the token DAYLONG twice (lines 1 and 2)"},
      {Text(Inserted(kBase, 3, "URL|")), Text(kBase), Text(kBase),
       "comics.ini.release (the copy of the release installed last) names the token URL twice "
       "(lines 3 and 4)"},
      {Text(kBase), Text(Inserted(kBase, 4, "")), Text(kBase),
       "your comics.ini has an empty line amid its rules (line 5)"},
      {Text(kBase), Text(kBase), Text(Inserted(kBase, 2, "|0|%d")),
       "the release's comics.ini has a line without a token (line 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    RuleMerge merge;
    std::string error;
    EXPECT_FALSE(MergeRuleLines(c.base, c.ours, c.theirs, &merge, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace renovo
