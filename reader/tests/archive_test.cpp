// The archive's pieces that need no network: which images a page has, what
// counts as an image, the names files get, the settings file and day names.

#include "reader/archive/archive.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reader/archive/archive_image.h"
#include "reader/archive/archive_markup.h"
#include "reader/archive/archive_pages.h"
#include "reader/archive/archive_store.h"
#include "reader/core/run_day.h"
#include "reader/core/settings_file.h"
#include "test_images.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using testing::GifOfSize;
using testing::JpegOfSize;
using testing::PngOfSize;

// A well-formed PNG that is kept as it stands; below it is also cut short and padded past the size
// limit, so those two problems are reported on bytes that are otherwise a keepable image.
const std::string kPng = PngOfSize(900, 283);

// An address left alone keeps its character references as written.
TEST(ArchiveMarkupTest, EditsOnlyTheSourcesAndPutsNotesBehindTheirTags) {
  // The four tags cover a double-quoted src beside another attribute, an upper-case unquoted SRC
  // whose address holds &amp;, a single-quoted src, and a NotFound placeholder.
  const std::string page = R"(<p><img src="http://a/1.png" alt="1"> <IMG SRC=x.gif?a&amp;b>)"
                           R"(<img src='http://a/2.png'><img src="NotFound"></p>)";
  // All four are found whatever their quoting or letter case, so the edit list below needs one
  // entry for each, in the same order.
  const std::vector<ImageSource> sources = FindImageSources(page);
  ASSERT_EQ(sources.size(), 4u);
  // Each edit entry is three strings: a new address (empty keeps the old one), text put right
  // after the tag, and text that replaces the whole tag. Traced: the first tag gets d/1.png inside
  // its double quotes. The second keeps x.gif?a&amp;b as written and gains "(note)". The third
  // keeps its single quotes around d/2.png and gains "(same)". The fourth tag vanishes in favour
  // of "(none)".
  EXPECT_EQ(
      EditImages(
          page, sources,
          {{"d/1.png", "", ""}, {"", "(note)", ""}, {"d/2.png", "(same)", ""}, {"", "", "(none)"}}),
      R"(<p><img src="d/1.png" alt="1"> <IMG SRC=x.gif?a&amp;b>(note))"
      R"(<img src='d/2.png'>(same)(none)</p>)");
}

// Links and images are found by separate calls, but EditImages gets one list with both kinds, so
// the test builds it in the order the tags stand on the page.
TEST(ArchiveMarkupTest, EditsImagesAndLinksMergedInPageOrder) {
  const std::string page =
      R"(<a href = "ReadMe.txt">ReadMe</a> <img alt="<a href=inside.htm>" src="s.png">)"
      R"(<A HREF=https://x.example/>x</A>)";
  // Only two links are found: the text that looks like a link inside the img tag's alt value is
  // not taken for one. The spaces around '=' and the upper-case A HREF are both read.
  std::vector<ImageSource> tags = FindLinks(page);
  ASSERT_EQ(tags.size(), 2u);
  // Index 1 puts the image between the ReadMe link and the later HREF link, matching their places
  // on the page.
  tags.insert(tags.begin() + 1, FindImageSources(page).at(0));
  // Traced: the first link's whole tag becomes <a>, leaving ReadMe and its closing tag. The
  // image's src becomes d/s.png with its alt untouched. The empty triple leaves the last link
  // exactly as written.
  EXPECT_EQ(EditImages(page, tags, {{"", "", "<a>"}, {"d/s.png", "", ""}, {"", "", ""}}),
            R"(<a>ReadMe</a> <img alt="<a href=inside.htm>" src="d/s.png">)"
            R"(<A HREF=https://x.example/>x</A>)");
}

// CheckImage judges downloaded bytes plus a flag telling whether the download finished. A kept
// image gets a kind, the extension later used for its file (jpg for JPEG), and an empty problem; a
// refused one gets the reverse.
TEST(ArchiveImageTest, OnlyWholeImagesOfTheKnownKindsAndAStripsSizeAreKept) {
  // An empty body is reported as empty, not as an unknown kind. A good PNG that broke off is
  // refused for that alone. Bytes that start like a PNG but carry no size get the broken-header
  // problem. The size cases bracket the strip rule: 735 by 500 and 900 by 283 pass, while 728 by
  // 90, 16 by 16 and 1 by 1 are refused with their size in the message.
  struct Case {
    std::string bytes;
    bool whole;
    const char* kind;  // empty: not kept, for |problem|
    const char* problem;
  } cases[] = {
      {kPng, true, "png", ""},
      {JpegOfSize(735, 500), true, "jpg", ""},
      {GifOfSize(900, 283), true, "gif", ""},
      {std::string("GIF87a\x58\x02\xc8\0\0\0\0", 13), true, "gif", ""},
      {std::string("RIFF\x10\0\0\0WEBPVP8X\x0a\0\0\0\x10\0\0\0\xb1\x02\0\x9f\x0f\0", 30), true,
       "webp", ""},
      {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), true, "", "not a PNG, JPEG, GIF or WebP image"},
      {"<html><body>Not found</body></html>", true, "", "not a PNG, JPEG, GIF or WebP image"},
      {"", true, "", "empty"},
      {kPng, false, "", "the download broke off"},
      {kPng + std::string(kMaxArchiveImageBytes, '\0'), true, "", "larger than 8 MB"},
      {std::string("\x89PNG\r\n\x1a\n cat", 12), true, "",
       "a broken image: its header gives no size"},
      {PngOfSize(16, 16), true, "", "a 16 by 16 pixel image, too small to be a strip"},
      {GifOfSize(1, 1), true, "", "a 1 by 1 pixel image, too small to be a strip"},
      {JpegOfSize(728, 90), true, "", "a 728 by 90 pixel image, too small to be a strip"},
  };
  for (const Case& c : cases) {
    const ArchiveImage image = CheckImage(c.bytes, c.whole);
    // The first 12 bytes name the failing case, enough to show its signature or text.
    EXPECT_EQ(image.kind, c.kind) << c.bytes.substr(0, 12) << " whole " << c.whole;
    EXPECT_EQ(image.problem, c.problem) << c.bytes.substr(0, 12);
  }
}

// IsStripPlaceholder tells an address that stands for a failed cut apart from a real strip's
// address.
TEST(ArchiveImageTest, AFailedStripsPlaceholderIsToldFromAnImage) {
  struct Case {
    const char* address;
    bool placeholder;
  } cases[] = {
      {"NotFound", true},
      {"strips/NotFound.png", true},
      {"https://imgs.xkcd.com/comics/NotFound.png", true},
      {"https://www.qwantz.com/comics/comic2-NotFound.png", true},
      {"https://comic.example/strip.php?id=NotFound&size=2", true},
      {"https://comic.example/PageNotFound.png", false},
      {"https://comic.example/NotFounders.png", false},
      {"https://comic.example/notfound.png", false},
      {"https://comic.example/strip-2026.png", false},
  };
  // From the cases: NotFound counts when it is set off by a slash, hyphen, '=' or '&', or by the
  // ends of the address, and only in that letter case. PageNotFound, NotFounders and notfound do
  // not count.
  for (const Case& c : cases) EXPECT_EQ(IsStripPlaceholder(c.address), c.placeholder) << c.address;
}

// ImageFileName takes the last path segment with query and fragment dropped, and keeps its
// extension when it fits the kind. So strip.JPEG stays for jpg, while strip.png gets .gif appended
// for gif. A segment with no usable name becomes image, and get?id=7 becomes get.png.
TEST(ArchiveImageTest, FileNamesStayInTheDaysFolder) {
  struct Case {
    const char* address;
    const char* kind;
    const char* name;
  } cases[] = {
      {"https://imgs.example/comics/strip_2026.png", "png", "strip_2026.png"},
      {"https://imgs.example/comics/strip.JPEG?size=big#top", "jpg", "strip.JPEG"},
      {"https://imgs.example/comics/strip.png", "gif", "strip.png.gif"},
      {"https://imgs.example/get?id=7", "png", "get.png"},
      {"https://imgs.example/", "png", "image.png"},
      {"https://imgs.example", "png", "image.png"},
      {"https://evil.example/a/../x", "png", "x.png"},
      {"https://evil.example/a/..%2F..%2Fx.png", "png", "x.png"},
      {"https://evil.example/%2e%2e", "png", "image.png"},
      {"https://evil.example/..", "png", "image.png"},
      {"https://evil.example/.htaccess", "gif", "htaccess.gif"},
      {"https://evil.example/a%5C..%5Cb.png", "png", "b.png"},
      {"https://evil.example/C:%5Cwin.png", "png", "win.png"},
      {"https://evil.example/caf%C3%A9 au lait.png", "png", "caf_au_lait.png"},
      {"https://evil.example/nul.png", "png", "nul_.png"},
      {"https://evil.example/COM1", "jpg", "COM1_.jpg"},
      {"strips/pip-3.png", "png", "pip-3.png"},
      {"strips\\pip-3.png", "png", "pip-3.png"},
  };
  // The evil cases are decoded before the split, so encoded slashes and backslashes cannot leave
  // the folder: ..%2F..%2Fx.png and a%5C..%5Cb.png keep only the last piece. A leading dot is
  // dropped, the accented letter and the space become one underscore, and the device names nul and
  // COM1 get an underscore after the stem.
  for (const Case& c : cases) {
    EXPECT_EQ(ImageFileName(c.address, c.kind), c.name) << c.address;
  }
  // A 300-letter name is cut to 80 characters with the extension kept whole: 76 letters of stem,
  // then .png.
  const std::string longName = ImageFileName("http://a/" + std::string(300, 'x') + ".png", "png");
  EXPECT_EQ(longName.size(), 80u);
  EXPECT_EQ(longName.substr(76), ".png");
  // A device's mark keeps a long name within its room.
  const std::string longDevice =
      ImageFileName("http://a/nul." + std::string(300, 'x') + ".gif", "png");
  EXPECT_EQ(longDevice.size(), 80u);
  // The segment's own .gif does not fit the kind, so .png is appended. The room comes out of the
  // x's and the old extension, never out of the nul_ mark.
  EXPECT_EQ(longDevice.substr(0, 5), "nul_.");
  EXPECT_EQ(longDevice.substr(76), ".png");
}

TEST(ArchiveImageTest, TwoImagesOfOneNameGetTwoFiles) {
  std::set<std::string> taken = {"stranger.png"};
  EXPECT_EQ(UniqueFileName("strip.png", &taken), "strip.png");
  EXPECT_EQ(UniqueFileName("Strip.PNG", &taken), "Strip-2.PNG");
  EXPECT_EQ(UniqueFileName("strip.png", &taken), "strip-3.png");
  EXPECT_EQ(UniqueFileName("STRANGER.png", &taken), "STRANGER-2.png");
}

TEST(SettingsFileTest, ReadsArchiveAndKeep) {
  // Settings are name=value lines. Lines starting with ';' and blank lines are skipped, and spaces
  // around name and value are trimmed, while the space inside My Comics is kept.
  FileSettings settings;
  std::string problem;
  ASSERT_TRUE(
      ParseSettingsFile("; mine\n\n archive = My Comics/archive \nkeep=30\n", &settings, &problem))
      << problem;
  EXPECT_EQ(settings.archiveDir, "My Comics/archive");
  EXPECT_EQ(settings.keepDays, 30);
  // recover stays nullopt when the file does not mention it, so a caller can tell "unset" from
  // "no".
  EXPECT_EQ(settings.recover, std::nullopt);
  // The same settings object is reused, yet the archive read above is gone: each parse starts from
  // cleared settings.
  ASSERT_TRUE(ParseSettingsFile("", &settings, &problem));
  EXPECT_EQ(settings.archiveDir, "");
  // A CRLF line end is accepted, and the value is read as yes without the carriage return.
  ASSERT_TRUE(ParseSettingsFile("recover = yes\r\n", &settings, &problem)) << problem;
  EXPECT_EQ(settings.recover, std::optional<bool>(true));
  EXPECT_EQ(settings.archiveDir, "");
  // A name given twice takes its last value.
  ASSERT_TRUE(ParseSettingsFile("recover=yes\nrecover=no\n", &settings, &problem)) << problem;
  EXPECT_EQ(settings.recover, std::optional<bool>(false));
}

// On a fault the call returns false and names the file, plus the line number when one line is at
// fault. keep without archive is a fault of the whole file, so that message has no line.
TEST(SettingsFileTest, AFaultyFileSetsNothingAndNamesItsLine) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"archive=a\nkeep=0\n",
       "funnex.ini, line 2: keep takes a number of days from 1 to 36500, not '0'"},
      {"archive=a\nkeep=ten\n",
       "funnex.ini, line 2: keep takes a number of days from 1 to 36500, not 'ten'"},
      {"archive=\n", "funnex.ini, line 1: archive names no directory"},
      {"# x\narchives=a\n", "funnex.ini, line 2: unknown setting 'archives'"},
      {"archive a\n", "funnex.ini, line 1: expected name=value, not 'archive a'"},
      {"keep=3\n", "funnex.ini: keep goes with archive"},
      {"archive=a\nrecover=Yes\n", "funnex.ini, line 2: recover takes yes or no, not 'Yes'"},
      {"recover=\n", "funnex.ini, line 1: recover takes yes or no, not ''"},
  };
  // The cases also show that '#' opens a comment line, that keep takes a whole number from 1 to
  // 36500, and that recover accepts only lower-case yes or no.
  for (const Case& c : cases) {
    FileSettings settings;
    std::string problem;
    EXPECT_FALSE(ParseSettingsFile(c.text, &settings, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(settings.archiveDir, "") << c.text;
    EXPECT_EQ(settings.recover, std::nullopt) << c.text;
  }
}

// Day numbers count from 1970-01-01 as day 0, as the check with 1970-01-02 as 1 shows. DayName
// writes the YYYY-MM-DD form that ParseDayName reads back.
TEST(RunDayTest, DayNamesRoundTripAndBadOnesAreRefused) {
  for (const char* name : {"1970-01-01", "2024-02-29", "2026-12-15", "9999-12-31"}) {
    const std::optional<long> day = ParseDayName(name);
    ASSERT_TRUE(day) << name;
    EXPECT_EQ(DayName(*day), name);
  }
  EXPECT_EQ(ParseDayName("1970-01-02"), 1);
  // Refused: a 29 February outside a leap year, month 13 or 0, a one-digit month, trailing text,
  // other separators, letters and the empty string.
  for (const char* bad : {"2023-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "2026-01-01x",
                          "2026/01/01", "abcd-ef-gh", ""}) {
    EXPECT_FALSE(ParseDayName(bad)) << bad;
  }
}

TEST(RunDayTest, AnotherDayKeepsTheTimeOfDay) {
  // 15 December 2026, 12:00 UTC: 07:00 on the date rules' clock.
  const std::time_t now = 1797336000;
  // RunBaseDate takes the date from the day number and the time from now. tm_year counts from 1900
  // and tm_mon from 0, so 124 and 1 mean February 2024, and tm_wday 4 is Thursday, that date's
  // weekday.
  const std::tm base = RunBaseDate(now, DayNumber(2024, 2, 29));
  EXPECT_EQ(base.tm_year, 124);
  EXPECT_EQ(base.tm_mon, 1);
  EXPECT_EQ(base.tm_mday, 29);
  EXPECT_EQ(base.tm_wday, 4);
  EXPECT_EQ(base.tm_hour, 7);
  // With no day given, the base keeps today's date, the 15th.
  EXPECT_EQ(RunBaseDate(now, std::nullopt).tm_mday, 15);
}

TEST(ArchivePagesTest, NavigationLinksNeighboursAndLeavesOtherPagesAlone) {
  // DayPage marks the page as a day page, and SetDayNavigation then writes links to the previous
  // and next day, each named YYYY-MM-DD.htm.
  std::string page = DayPage("<html><body>\n<p>x</p>\n</body></html>\n", DayNumber(2026, 12, 15));
  ASSERT_TRUE(SetDayNavigation(&page, DayNumber(2026, 12, 14), std::nullopt));
  EXPECT_NE(page.find("<a href=\"2026-12-14.htm\">"), std::string::npos) << page;
  ASSERT_TRUE(SetDayNavigation(&page, std::nullopt, DayNumber(2026, 12, 16)));
  // A second call replaces the first call's links rather than adding to them, so the link to the
  // 14th is gone.
  EXPECT_EQ(page.find("2026-12-14"), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"2026-12-16.htm\">"), std::string::npos) << page;
  std::string stranger = "<html><body><!--archive-nav--><!--/archive-nav--></body></html>";
  // Without DayPage's mark at the start the page is refused, even though it holds the navigation
  // comments.
  EXPECT_FALSE(SetDayNavigation(&stranger, std::nullopt, std::nullopt));
}

// DayPage adds " of " and the long date inside the first title, keeping the tag's letter case. It
// makes a title when there is none, even with no body tag. Every result gets an h1 of class
// archive-day and keeps the page's own text.
TEST(ArchivePagesTest, ADayPageIsTitledAndHeadedWithItsDate) {
  struct Case {
    const char* page;
    const char* title;  // what stands between <title> and </title>, first
  } cases[] = {
      {"<html><head><title>Comics</title></head><body>x</body></html>",
       "<title>Comics of Tuesday, December 15, 2026</title>"},
      {"<HTML><HEAD><TITLE>Comics</TITLE></HEAD><body>x</body></HTML>",
       "<TITLE>Comics of Tuesday, December 15, 2026</TITLE>"},
      {"<html><body>x</body></html>", "<title>Comics of Tuesday, December 15, 2026</title>"},
      {"<p>no body tag</p>", "<title>Comics of Tuesday, December 15, 2026</title>"},
  };
  for (const Case& c : cases) {
    const std::string page = DayPage(c.page, DayNumber(2026, 12, 15));
    // rfind from position 0 matches only when the page begins with the mark.
    EXPECT_EQ(page.rfind(kDayPageMark, 0), 0u) << page;
    EXPECT_NE(page.find(c.title), std::string::npos) << page;
    EXPECT_NE(page.find("<h1 class=\"archive-day\">Tuesday, December 15, 2026</h1>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("x"), std::string::npos) << page;
  }
}

TEST(ArchivePagesTest, TheIndexShowsEachDaysStripsLeadingToTheDay) {
  // IndexPage takes the day numbers and, for each, that day's file names in the same order. Days
  // appear in the order given, here newest first.
  const std::string index = IndexPage({DayNumber(2026, 12, 15), DayNumber(2026, 12, 14)},
                                      {{"cat.png", "d\"og.gif"}, {"cat.png"}});
  const size_t newer = index.find("<h2><a href=\"2026-12-15.htm\">Tuesday, December 15, 2026</a>");
  const size_t older = index.find("<h2><a href=\"2026-12-14.htm\">Monday, December 14, 2026</a>");
  ASSERT_NE(newer, std::string::npos) << index;
  ASSERT_NE(older, std::string::npos) << index;
  EXPECT_LT(newer, older);
  const size_t cat = index.find("<a href=\"2026-12-15.htm\"><img src=\"2026-12-15/cat.png\"");
  // A quote in a file name is written as %22 in the src, so it cannot end the attribute.
  const size_t dog = index.find("<a href=\"2026-12-15.htm\"><img src=\"2026-12-15/d%22og.gif\"");
  EXPECT_LT(newer, cat);
  EXPECT_LT(cat, dog);
  EXPECT_LT(dog, older);
  EXPECT_NE(index.find("<img src=\"2026-12-14/cat.png\"", older), std::string::npos);
  EXPECT_NE(index.find("max-height:"), std::string::npos) << "thumbnails are sized by the browser";
  // With no days the index still says something instead of being blank.
  EXPECT_NE(IndexPage({}, {}).find("No days yet."), std::string::npos);
}

TEST(ArchivePagesTest, TheFeedIsAsNewAsItsNewestEntry) {
  // 15 December 2026 at 12:00 UTC, and a day earlier.
  const std::time_t noon = 1797336000;
  // Each day is paired with a time, and a third list has the same length; then come the run's time
  // and the base address. The 14th was given noon and the 15th a day earlier. So the feed's own
  // updated, 12:00 on the 15th, is the newest entry time: neither the first entry's time nor now,
  // an hour later.
  const std::string feed = AtomFeed({DayNumber(2026, 12, 15), DayNumber(2026, 12, 14)},
                                    {noon - 86400, noon}, {1, 1}, noon + 3600, "file:///a/");
  const size_t entry = feed.find("<entry>");
  const size_t updated = feed.find("<updated>");
  ASSERT_LT(updated, entry);
  EXPECT_EQ(feed.substr(updated, 30), "<updated>2026-12-15T12:00:00Z<");
  // With no entries, the feed's updated falls back to the time given as now.
  const std::string empty = AtomFeed({}, {}, {}, noon, "file:///a/");
  EXPECT_NE(empty.find("<updated>2026-12-15T12:00:00Z</updated>"), std::string::npos) << empty;
}

// The store's files are moved from the staging folder into the day's; a
// second filing of the day replaces the first. Windows, unlike POSIX, will
// not rename onto a name that is taken or remove a file still open, so this
// runs under Wine too.
TEST(ArchiveStoreTest, ADayFiledAgainReplacesItsFilesAndLeavesStrangersAlone) {
  comics::testing::ScopedTempDir temp;
  const long day = DayNumber(2026, 12, 15);
  const std::time_t now = 1797000000;
  // The store is rooted at the archive directory and is opened before any use, as in each test
  // here.
  ArchiveStore store(temp.path() / "archive");
  std::string error;
  ASSERT_TRUE(store.Open(&error)) << error;
  const std::string page = DayPage("<html><body>x</body></html>", day);

  // FileDay takes the day, file name and content pairs, the day page and the time; on failure its
  // error is printed.
  ASSERT_TRUE(store.FileDay(day, {{"a.png", "one"}, {"b.gif", "two"}}, page, now, &error)) << error;
  const std::filesystem::path folder = temp.path() / "archive" / "2026-12-15";
  // A file the store did not write is put in the day's folder between the two filings.
  comics::testing::WriteBytes(folder / "stranger.png", "mine");
  // The second filing rewrites a.png, drops b.gif, which it no longer lists, and adds c.jpg.
  ASSERT_TRUE(store.FileDay(day, {{"a.png", "three"}, {"c.jpg", "four"}}, page, now, &error))
      << error;

  EXPECT_EQ(store.WholeDays(), std::vector<long>{day});
  EXPECT_EQ(store.DayFiles(day), (std::vector<std::string>{"a.png", "c.jpg"}));
  // The day's own files and the stranger are reported apart: DayFiles has only the store's names,
  // ForeignNames only the other one.
  EXPECT_EQ(store.ForeignNames(day), std::vector<std::string>{"stranger.png"});
  EXPECT_EQ(comics::testing::ReadBytes(folder / "a.png"), "three");
  EXPECT_FALSE(std::filesystem::exists(folder / "b.gif"));
  // The staging folder, a dot name ending in .partial beside the day's folder, is gone once the
  // filing is done.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "archive" / ".2026-12-15.partial"));

  // Removing the day takes it out of WholeDays and deletes the store's own files, but the stranger
  // stays.
  store.RemoveDays({day}, now);
  EXPECT_TRUE(store.WholeDays().empty());
  EXPECT_EQ(comics::testing::ReadBytes(folder / "stranger.png"), "mine");
  EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
}

// Opening the store clears what killed runs' safe writes left beside the
// index, the feed and the day pages, in the names those writes give today
// and gave before; other files stay.
TEST(ArchiveStoreTest, OpeningClearsTheTemporariesOfKilledWrites) {
  comics::testing::ScopedTempDir temp;
  const std::filesystem::path dir = temp.path() / "archive";
  // Each case is a file beside the index, the feed or a day page, or beside some other file, with
  // a temporary-looking suffix.
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    bool cleared;
  } cases[] = {
      {"2026-12-15.htm.tmp9qsdsqfs", true},
      {"index.htm.tmpa0b1c2d3", true},
      {"feed.xml.tmp7", true},
      {"2026-12-15.htm.tmp", false},
      {"notes.txt.tmp9qsdsqfs", false},
      {"2026-12-15.htm.tmpNOT-OURS", false},
  };
  // Every file holds one byte, so only whether it still exists is tested.
  for (const auto& c : cases) comics::testing::WriteBytes(dir / c.name, "x");
  ArchiveStore store(dir);
  std::string error;
  ASSERT_TRUE(store.Open(&error)) << error;
  // Cleared are a day page's, index.htm's and feed.xml's .tmp plus a suffix. Kept are a bare .tmp,
  // a suffix with capitals and a hyphen, and the same suffix on an unrelated file.
  for (const auto& c : cases)
    EXPECT_EQ(!std::filesystem::exists(dir / c.name), c.cleared) << c.name;
}

}  // namespace
}  // namespace funnex
