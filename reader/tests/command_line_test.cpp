/*
 * Runs ParseFunnexOptions over argument lists that leave out the program name, and checks both
 * outcomes. Accepted lists must set the command and its fields. Each misuse must fail with exactly
 * one fixed message. Good cases go through Parse, while bad ones call the parser directly so they
 * can compare the error text.
 */
#include "reader/core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace funnex {
namespace {

FunnexOptions Parse(const std::vector<std::string>& args) {
  FunnexOptions options;
  std::string error;
  // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions returning void; a
  // good list that gets rejected prints the parser's reason.
  EXPECT_TRUE(ParseFunnexOptions(args, &options, &error)) << error;
  return options;
}

TEST(CommandLineTest, GoodCommands) {
  EXPECT_EQ(Parse({}).command, FunnexCommand::kRun);
  EXPECT_EQ(Parse({"--help"}).command, FunnexCommand::kHelp);

  FunnexOptions check = Parse({"--check", "--json"});
  EXPECT_EQ(check.command, FunnexCommand::kCheck);
  EXPECT_TRUE(check.json);
  EXPECT_TRUE(Parse({"--html", "--check"}).html);
  EXPECT_FALSE(check.all);
  EXPECT_TRUE(Parse({"--check", "--all", "--html"}).all);

  // A value may follow as the next argument or after '=', and it is kept exactly as given.
  FunnexOptions suggest = Parse({"--suggest", "page.htm", "--base=https://example.com/a/"});
  EXPECT_EQ(suggest.command, FunnexCommand::kSuggest);
  EXPECT_EQ(suggest.suggest, "page.htm");
  EXPECT_EQ(suggest.base, "https://example.com/a/");

  // --keep becomes an int and --date a CalendarDay; 29 February passes only because 2024 is a leap
  // year, as the 2023 bad case shows.
  FunnexOptions run = Parse({"--archive", "arch", "--keep", "30", "--date=2024-02-29"});
  EXPECT_EQ(run.command, FunnexCommand::kRun);
  EXPECT_EQ(run.archiveDir, "arch");
  EXPECT_EQ(run.keepDays, 30);
  EXPECT_EQ(run.date, (CalendarDay{2024, 2, 29}));
}

TEST(CommandLineTest, BadUsageIsRejectedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Messages are compared verbatim, so their wording is part of what is tested. An empty value
  // after '=' counts as missing, --keep refuses trailing characters, and a day must be zero-padded
  // and real.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--check", "--check"}, "option '--check' given twice"},
      {{"--check=yes"}, "option '--check' takes no value"},
      {{"--suggest"}, "option '--suggest' needs a value"},
      {{"--archive="}, "option '--archive' needs a value"},
      {{"--json"}, "--json goes with --check"},
      {{"--all"}, "--all goes with --check"},
      {{"--all", "--archive", "a"}, "--all goes with --check"},
      {{"--check", "--json", "--html"}, "--json and --html go one at a time"},
      {{"--base", "https://a/"}, "--base goes with --suggest"},
      {{"--keep", "3"}, "--keep goes with --archive"},
      {{"--archive", "a", "--keep", "0"}, "--keep takes a number of days from 1 to 36500, not '0'"},
      {{"--archive", "a", "--keep", "3x"}, "--keep takes a number of days from 1 to 36500, not '3x'"},
      {{"--date", "2023-02-29"}, "--date takes a day as YYYY-MM-DD, not '2023-02-29'"},
      {{"--date", "2024-2-9"}, "--date takes a day as YYYY-MM-DD, not '2024-2-9'"},
      {{"--date", "1969-12-31"}, "--date takes a day as YYYY-MM-DD, not '1969-12-31'"},
      {{"--check", "--suggest", "x"}, "--check, --suggest and the options of a run go one at a time"},
      {{"--check", "--date", "2024-01-01"},
       "--check, --suggest and the options of a run go one at a time"},
      {{"--help", "--check"}, "--help takes no other option"},
  };
  for (const Case& c : cases) {
    FunnexOptions options;
    std::string error;
    // Both the failure and the exact text are required; the expected text is streamed so a failing
    // check names its case.
    EXPECT_FALSE(ParseFunnexOptions(c.args, &options, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace funnex
