/*
 * Checks AssembleSettings, which merges the FunnexOptions of a command line with a funnex.ini in
 * the current directory into ReaderSettings. Each case writes its file, if any, into a fresh
 * temporary directory, so one case's file never reaches the next. A command-line archive or keep
 * wins over the file's, a bad file sets nothing and leaves a settingsProblem, and an archive
 * switches on second tries and the fetch cache. The second test shows that "recover=yes" takes the
 * strip finder from the factory, and only when a factory is given.
 */
#include "reader/core/run_settings.h"

#include <gtest/gtest.h>

#include "reader/core/run_day.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

// A StripFinder that never finds a strip; only its identity is compared.
class NoStrips final : public StripFinder {
 public:
  std::optional<FoundStrip> Find(std::string_view, const std::string&,
                                 const UrlRule&) const override {
    return std::nullopt;
  }
};

// What the command line and funnex.ini give each front end's run.
TEST(RunSettingsTest, CommandLineThenFileThenWhatTheRunAdds) {
  // The first five fields after the name are inputs and the rest are the settings expected from
  // them.
  struct Case {
    const char* name;
    FunnexCommand command;
    std::string archiveOption;
    std::optional<int> keepOption;
    std::optional<CalendarDay> date;
    const char* file;  // funnex.ini, or null for none
    std::string archiveDir;
    int keepDays;
    bool secondTryAndCache;
    std::optional<long> baseDay;
  } cases[] = {
      {"plain run", FunnexCommand::kRun, "", {}, {}, nullptr, "", 0, false, {}},
      {"archive from the file", FunnexCommand::kRun, "", {}, {}, "archive=days\r\nkeep=9\r\n",
       "days", 9, true, {}},
      {"the command line's archive, the file's keep ignored", FunnexCommand::kRun, "mine", 3, {},
       "archive=days\r\nkeep=9\r\n", "mine", 3, true, {}},
      {"a bad file sets nothing", FunnexCommand::kRun, "", {}, {}, "archive=days\r\nkeep=x\r\n", "",
       0, false, {}},
      {"another day", FunnexCommand::kRun, "", {}, CalendarDay{2026, 12, 14}, nullptr, "", 0, false,
       DayNumber(2026, 12, 14)},
      {"--check archives nothing and keeps today", FunnexCommand::kCheck, "", {},
       CalendarDay{2026, 12, 14}, "archive=days\r\n", "days", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    comics::testing::ScopedTempDir dir;
    // The file is written with CRLF line ends, as funnex.ini is on Windows.
    if (c.file != nullptr) comics::testing::WriteBytes("funnex.ini", c.file);
    FunnexOptions options;
    options.command = c.command;
    options.archiveDir = c.archiveOption;
    options.keepDays = c.keepOption;
    // A date gives a baseDay for a run but not for --check, as the last case shows.
    options.date = c.date;
    const ReaderSettings settings = AssembleSettings(options, nullptr);
    EXPECT_EQ(settings.archiveDir, c.archiveDir);
    EXPECT_EQ(settings.keepDays, c.keepDays);
    EXPECT_EQ(settings.retry.enabled, c.secondTryAndCache);
    // Second tries and the "fetch_cache" folder go together with archiving; under --check neither
    // is set, though archiveDir still is.
    EXPECT_EQ(settings.fetchCacheFolder, c.secondTryAndCache ? "fetch_cache" : "");
    EXPECT_EQ(settings.baseDay, c.baseDay);
    // Keyed by the case's name, so renaming the bad-file case breaks this check.
    EXPECT_EQ(settings.settingsProblem.empty(), std::string(c.name) != "a bad file sets nothing");
  }
}

TEST(RunSettingsTest, RecoveryTakesThePageReaderWhereThereIsOne) {
  comics::testing::ScopedTempDir dir;
  const auto reader = std::make_shared<const NoStrips>();
  // The factory returns the same pointer each time, so the result can be compared by identity.
  const StripFinderFactory factory = [reader] { return reader; };

  // With no funnex.ini, or no recover line, there is no strip finder.
  EXPECT_EQ(AssembleSettings(FunnexOptions(), factory).stripFinder, nullptr);  // no line
  comics::testing::WriteBytes("funnex.ini", "recover=yes\r\n");
  EXPECT_EQ(AssembleSettings(FunnexOptions(), factory).stripFinder, reader);
  // "recover=yes" without a factory still gives none.
  EXPECT_EQ(AssembleSettings(FunnexOptions(), nullptr).stripFinder, nullptr);
  comics::testing::WriteBytes("funnex.ini", "recover=no\r\n");
  EXPECT_EQ(AssembleSettings(FunnexOptions(), factory).stripFinder, nullptr);
}

}  // namespace
}  // namespace funnex
