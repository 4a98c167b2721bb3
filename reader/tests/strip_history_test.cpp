/*
 * Checks DayNumber, a count of days from 1 January 1970, and StripHistory, a table of token,
 * identifier and the day that identifier last changed, kept as "token|YYYY-MM-DD|identifier"
 * lines. Record moves the day and sets changed() only when the identifier differs. It keeps at
 * most kMaxHistoryEntries entries, dropping the one changed longest ago. Parse drops malformed or
 * repeated lines. ReadStripHistory and WriteStripHistory work on kStripHistoryFile in the current
 * directory, with CRLF on disk and "\n" in Text.
 */
#include "reader/core/strip_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/text_file.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

TEST(DayNumberTest, CalendarDays) {
  EXPECT_EQ(DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // a leap year
  // 2100 is divisible by 100 but not by 400, so it has no 29 February.
  EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1);
  // 2026-12-15 is day 20802, the base day used elsewhere in these tests.
  EXPECT_EQ(DayNumber(2026, 12, 15), 20802);
}

TEST(StripHistoryTest, TheDayOfTheLastChangeStaysWhileTheIdentifierDoes) {
  StripHistory history;
  const long monday = DayNumber(2026, 12, 14);
  EXPECT_FALSE(history.changed());
  history.Record("XKCDID", "snowed_in", monday);
  EXPECT_TRUE(history.changed());
  // A history fresh from Parse reports no change, so recording the same identifier three days
  // later leaves nothing to write.
  StripHistory again = StripHistory::Parse(history.Text());
  again.Record("XKCDID", "snowed_in", monday + 3);
  EXPECT_FALSE(again.changed());  // nothing to write
  EXPECT_EQ(again.Find("XKCDID")->changedDay, monday);
  // A new identifier moves changedDay to the day of this Record.
  history.Record("XKCDID", "thawed", monday + 4);
  EXPECT_EQ(history.Find("XKCDID")->changedDay, monday + 4);
  EXPECT_EQ(history.Find("XKCDID")->identifier, "thawed");
  EXPECT_EQ(history.Find("QCID"), nullptr);
}

TEST(StripHistoryTest, TextRoundTripsAndBadLinesAreLeftOut) {
  const std::string text =
      "A|2026-12-14|a20261214\n"
      "B|2026-02-29|b\n"  // no such day
      "C|yesterday|c\n"   // no date
      "D|2026-12-14|\n"   // no identifier
      "no bars at all\n"
      "A|2026-12-01|again\n"   // a token once only
      "E|2026-12-15|x|y|z\n";  // "|" in an identifier
  const StripHistory history = StripHistory::Parse(text);
  // The first A is kept and the later one dropped. E keeps "x|y|z" because everything after the
  // second bar is the identifier.
  EXPECT_EQ(history.Text(), "A|2026-12-14|a20261214\nE|2026-12-15|x|y|z\n");
  // Text of a parsed history parses back to the same text.
  EXPECT_EQ(StripHistory::Parse(history.Text()).Text(), history.Text());
}

TEST(StripHistoryTest, StaysWithinItsBounds) {
  StripHistory history;
  // Fills the table to capacity, the i-th entry changed on day 1000 + i.
  for (size_t i = 0; i < kMaxHistoryEntries; ++i) {
    history.Record("T" + std::to_string(i), "id", 1000 + static_cast<long>(i));
  }
  history.Record("NEW", "id", 5000);
  // T0, on day 1000, is the one evicted for NEW.
  EXPECT_EQ(history.Find("T0"), nullptr);  // changed longest ago
  EXPECT_NE(history.Find("T1"), nullptr);
  EXPECT_NE(history.Find("NEW"), nullptr);
  // Identifiers longer than kMaxHistoryIdentifier, or holding a line end, are not recorded.
  history.Record("HUGE", std::string(kMaxHistoryIdentifier + 1, 'x'), 5000);
  history.Record("LINES", "two\nlines", 5000);
  EXPECT_EQ(history.Find("HUGE"), nullptr);
  EXPECT_EQ(history.Find("LINES"), nullptr);
}

TEST(StripHistoryTest, AnUnreadableFileIsIgnoredAndWrittenAnew) {
  comics::testing::ScopedTempDir dir;
  EXPECT_EQ(ReadStripHistory().Text(), "");  // none yet
  // The length 12 is given so the leading NUL and 0xff bytes reach the file.
  comics::testing::WriteBytes(kStripHistoryFile, std::string("\0\x01\xff garbage", 12));
  StripHistory history = ReadStripHistory();
  EXPECT_EQ(history.Text(), "");
  history.Record("A", "a1", DayNumber(2026, 12, 15));
  ASSERT_TRUE(WriteStripHistory(history));
  // On disk the line ends in CRLF; ReadStripHistory gives it back with "\n".
  EXPECT_EQ(comics::testing::ReadBytes(kStripHistoryFile), "A|2026-12-15|a1\r\n");
  EXPECT_EQ(ReadStripHistory().Text(), "A|2026-12-15|a1\n");
}

}  // namespace
}  // namespace funnex
