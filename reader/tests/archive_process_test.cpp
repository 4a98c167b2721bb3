// Funnex's archive as a user gets it: the real program, without a display,
// fetching through a loopback server that plays every site.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "process_runner.h"
#include "test_images.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

namespace fs = std::filesystem;
using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// Three formats, none smaller than 600 pixels on a side, so all of them pass the strip size check.
// Their bytes are compared later to show that the files are stored unchanged.
const std::string kPng = testing::PngOfSize(900, 283, "cat picture");
const std::string kGif = testing::GifOfSize(735, 500, "dog picture");
const std::string kJpeg = testing::JpegOfSize(600, 600, "bird picture");

// The whole days that |text| (index.htm or the feed's links) names, in order.
std::vector<std::string> DaysNamed(const std::string& text) {
  // Captures a name of four digits, two and two, followed by .htm; the group leaves out the
  // extension.
  static const std::regex day(R"((\d{4}-\d{2}-\d{2})\.htm)");
  std::vector<std::string> days;
  // Only adjacent repeats collapse: links naming A, A, B, A give A, B, A. A day listed twice,
  // apart from itself, therefore still shows up.
  for (std::sregex_iterator it(text.begin(), text.end(), day), end; it != end; ++it) {
    // The index links a day from its heading and from each of its pictures.
    if (days.empty() || days.back() != (*it)[1]) days.push_back((*it)[1]);
  }
  return days;
}

// Every src of |page|'s <img> tags.
std::vector<std::string> ImageSources(const std::string& page) {
  // Matches only a double-quoted src inside a single <img tag; [^>]* keeps the match from running
  // past the tag's end.
  static const std::regex src(R"re(<img[^>]* src="([^"]*)")re");
  std::vector<std::string> sources;
  for (std::sregex_iterator it(page.begin(), page.end(), src), end; it != end; ++it) {
    sources.push_back((*it)[1]);
  }
  return sources;
}

// Every file below |dir|, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  // The walk recurses into hidden entries such as .partial folders too, and lists files only.
  // generic_string uses '/' so the result compares with the literal sets in the tests. The
  // iterator throws if dir is missing.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir).generic_string());
  }
  return files;
}

// Runs funnex in a temporary directory, with a loopback server acting as the proxy for every host
// the runs fetch from.
class ArchiveRunTest : public ::testing::Test {
 protected:
  // A comics directory whose page shows |images| (addresses) and a date.
  void WritePage(const std::vector<std::string>& images) {
    // The page uses CRLF line ends. Its heading's DAY token is filled from the DAY line in
    // comics.ini, and the mailto and ReadMe links let tests check which links a day page keeps.
    std::string page =
        "<html><head><title>Comics</title></head><body>\r\n<h1>DAY</h1>\r\n"
        "Comic program by <a href=\"mailto:comics@example.org\">us</a>.  See the <a href = "
        "\"ReadMe.txt\">ReadMe</a> file.\r\n";
    for (const std::string& image : images) page += "<p><img src=\"" + image + "\"></p>\r\n";
    page += "</body></html>\r\n";
    WriteBytes("comic_in.htm", page);
    WriteBytes("comics.ini", "DAY|0|%A, %B %#d, %Y\r\nURL|\r\n");
  }
  void Serve(const std::string& host, const std::string& path, const std::string& body,
             int status = 200) {
    // Bodies are registered per host as well as per path, because every site reaches this one
    // server through the proxy that Run sets.
    server_.SetFor(host, path, {status, body});
  }
  // Funnex with |args| on |day| (noon UTC), without a display.
  testing::ProcessResult Run(const std::string& args, const std::string& day = "2026-12-15") {
    // http_proxy points every http host at the loopback server, and the empty no_proxy lets no
    // host bypass it. Fixing the clock at noon UTC keeps the day from shifting near midnight.
    return testing::RunWithoutDisplay(
        dir_.path(),
        "TZ=UTC http_proxy=http://127.0.0.1:" + std::to_string(server_.port()) + " no_proxy=",
        "faketime '" + day + " 12:00:00' '" FUNNEX_BINARY "' " + args);
  }
  // The links of the feed, read by a real XML parser that checks it is Atom.
  std::string FeedLinks(const fs::path& feed) {
    // Only the helper's stdout is returned, one link per line.
    return testing::RunWithoutDisplay(dir_.path(), "", "'" ATOM_LINKS "' '" + feed.string() + "'")
        .out;
  }
  // Every day index.htm and the feed list is whole: its page is the
  // archive's, and every image it shows from disk is there.
  void ExpectOnlyWholeDaysListed(const fs::path& archive) {
    // Returns quietly when there is no index yet, as after a run killed before writing one.
    if (!fs::exists(archive / "index.htm")) return;
    const std::vector<std::string> listed = DaysNamed(ReadBytes(archive / "index.htm"));
    // The feed must list exactly the days the index lists, in the same order.
    EXPECT_EQ(DaysNamed(FeedLinks(archive / "feed.xml")), listed);
    for (const std::string& day : listed) {
      const std::string page = ReadBytes(archive / (day + ".htm"));
      // rfind with position 0 tests for a prefix. The ASSERT stops this helper at the first listed
      // day whose page lacks the archive's marker.
      ASSERT_EQ(page.rfind("<!-- Funnex archive day -->", 0), 0u) << day;
      for (const std::string& src : ImageSources(page)) {
        // Sources starting with "http" are images kept at the site's address, so they have no file
        // on disk.
        if (src.rfind("http", 0) == 0) continue;
        EXPECT_TRUE(fs::is_regular_file(archive / src)) << day << ": " << src;
      }
    }
  }

  comics::testing::ScopedTempDir dir_;
  // Records every request across runs and can call a hook on each one.
  testing::LoopbackServer server_;
};

TEST_F(ArchiveRunTest, FilesTheDaysImagesPageIndexAndFeedAndLeavesTheDaysPageAsItWas) {
  WritePage({"http://cats.example/strips/cat.png", "http://dogs.example/d?id=7", "strips/bird.jpg"});
  Serve("cats.example", "/strips/cat.png", kPng);
  Serve("dogs.example", "/d?id=7", kGif);
  fs::create_directory("strips");
  WriteBytes("strips/bird.jpg", kJpeg);

  // A run without --archive gives the reference page and request count for the archive run that
  // follows.
  const testing::ProcessResult plain = Run("");
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const std::string plainPage = ReadBytes("comic_out.htm");
  const size_t plainRequests = server_.requests().size();
  // The plain run fetches nothing: the page's remote addresses are only written into the page.
  EXPECT_EQ(plainRequests, 0u);

  const testing::ProcessResult archived = Run("--archive arch");
  ASSERT_EQ(archived.exitStatus, 0) << archived.err;
  EXPECT_EQ(archived.err, "");
  // Archiving leaves comic_out.htm byte for byte as the plain run wrote it.
  EXPECT_EQ(ReadBytes("comic_out.htm"), plainPage);
  EXPECT_NE(archived.out.find("Archived 3 of 3 images in " +
                              (dir_.path() / "arch" / "2026-12-15.htm").string() + "\n"),
            std::string::npos)
      << archived.out;

  // The day gets one folder with a .funnex-archive marker. The address "/d?id=7" is filed as
  // d.gif: the last path segment, without its query, plus the extension of the GIF it holds.
  EXPECT_EQ(FilesBelow("arch"),
            (std::set<std::string>{"2026-12-15.htm", "2026-12-15/.funnex-archive",
                                   "2026-12-15/bird.jpg", "2026-12-15/cat.png", "2026-12-15/d.gif",
                                   "feed.xml", "index.htm"}));
  EXPECT_EQ(ReadBytes("arch/2026-12-15/cat.png"), kPng);
  EXPECT_EQ(ReadBytes("arch/2026-12-15/d.gif"), kGif);
  EXPECT_EQ(ReadBytes("arch/2026-12-15/bird.jpg"), kJpeg);
  const std::string day = ReadBytes("arch/2026-12-15.htm");
  // Sources are rewritten to day-relative paths and kept in the page's order.
  EXPECT_EQ(ImageSources(day), (std::vector<std::string>{"2026-12-15/cat.png", "2026-12-15/d.gif",
                                                         "2026-12-15/bird.jpg"}));
  EXPECT_NE(day.find("<h1>Tuesday, December 15, 2026</h1>"), std::string::npos) << day;
  EXPECT_NE(day.find("<a href=\"index.htm\">"), std::string::npos) << day;
  // Its date as title and heading; the link to the comics directory's
  // ReadMe, which leads nowhere from the archive, left out, its text kept.
  EXPECT_NE(day.find("<title>Comics of Tuesday, December 15, 2026</title>"), std::string::npos);
  EXPECT_NE(day.find("<h1 class=\"archive-day\">Tuesday, December 15, 2026</h1>"),
            std::string::npos);
  EXPECT_NE(day.find("See the <a>ReadMe</a> file."), std::string::npos) << day;
  EXPECT_NE(day.find("<a href=\"mailto:comics@example.org\">us</a>"), std::string::npos) << day;
  const std::string index = ReadBytes("arch/index.htm");
  // The index shows each image as a thumbnail that links to its day page.
  for (const char* image : {"cat.png", "d.gif", "bird.jpg"}) {
    EXPECT_NE(index.find(std::string("<a href=\"2026-12-15.htm\"><img src=\"2026-12-15/") + image),
              std::string::npos)
        << index;
  }
  EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")), std::vector<std::string>{"2026-12-15"});
  EXPECT_EQ(FeedLinks(dir_.path() / "arch" / "feed.xml"), "2026-12-15.htm\n");
}

// Each strip's image is asked for while the later strips' pages are still
// awaited, but never while a token still stands in its tag: every image is
// asked for once, at its final address. Without side by side fetches the
// images wait for the walk's end. Either way the same day is filed.
TEST_F(ArchiveRunTest, AnImageIsAskedForOnceItsAddressIsFinalAndOnlyThen) {
  // Tokens stand in the addresses. S0ID becomes "cat" from the first host's page after "/art/".
  // The second address needs two pages: S1ID gives "week" and S2ID gives "dog", so it is final
  // only once both have answered.
  WriteBytes("comic_in.htm",
             "<html><body>\r\n<p><img src=\"http://cats.example/art/S0ID.png\"></p>\r\n"
             "<p><img src=\"http://dogs.example/S1ID/S2ID.gif\"></p>\r\n</body></html>\r\n");
  WriteBytes("comics.ini",
             "URL|\r\nS0ID|cats.example|/strip|/art/\r\nS1ID|one.example|/strip|/d/\r\n"
             "S2ID|two.example|/strip|/d/\r\n");
  Serve("cats.example", "/strip", "<img src=\"/art/cat.png\">");
  Serve("one.example", "/strip", "<img src=\"/d/week.png\">");
  Serve("two.example", "/strip", "<img src=\"/d/dog.png\">");
  Serve("cats.example", "/art/cat.png", kPng);
  Serve("dogs.example", "/week/dog.gif", kGif);
  const std::string expected =
      "<html><body>\r\n<p><img src=\"http://cats.example/art/cat.png\"></p>\r\n"
      "<p><img src=\"http://dogs.example/week/dog.gif\"></p>\r\n</body></html>\r\n";

  // The default run, with fetches side by side, against a run limited to one fetch in flight.
  const struct {
    const char* limits;
    bool early;  // the first strip's image asked for before the last page answers
  } cases[] = {{"", true}, {"FUNNEX_FETCHES_IN_FLIGHT=1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    fs::remove_all("arch");
    std::mutex mutex;
    std::condition_variable asked;
    bool catAsked = false;
    bool catAskedBeforeLastPage = false;
    // When the cat image is asked for, the hook records it and wakes any waiter. In the early
    // case, the request for the last strip page waits up to 5 s for the cat request. If images
    // waited for the walk to end, that wait would time out and the flag would stay false.
    server_.OnRequest([&](const testing::LoopbackServer::Request& r) {
      std::unique_lock lock(mutex);
      if (r.host == "cats.example" && r.path == "/art/cat.png") {
        catAsked = true;
        asked.notify_all();
      } else if (r.host == "two.example" && c.early) {
        // wait_for releases the lock while it waits, so the cat request's hook can take the lock
        // and notify.
        asked.wait_for(lock, std::chrono::seconds(5), [&] { return catAsked; });
        catAskedBeforeLastPage = catAsked;
      }
    });
    // Requests pile up across cases, so only those made after this index are counted.
    const size_t before = server_.requests().size();
    const testing::ProcessResult run =
        testing::RunWithoutDisplay(dir_.path(),
                                   "TZ=UTC http_proxy=http://127.0.0.1:" +
                                       std::to_string(server_.port()) + " no_proxy= " + c.limits,
                                   "faketime '2026-12-15 12:00:00' '" FUNNEX_BINARY
                                   "' --archive arch");
    // The hook is cleared before the locals it captures by reference go out of scope at the end of
    // the loop.
    server_.OnRequest(nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(catAskedBeforeLastPage, c.early);

    std::multiset<std::string> images;
    const std::vector<testing::LoopbackServer::Request> requests = server_.requests();
    for (size_t i = before; i < requests.size(); ++i) {
      // Every request that is not a strip page is an image request. The multiset counts a repeated
      // request twice, so a second request for one address would fail the comparison.
      if (requests[i].path != "/strip") images.insert(requests[i].host + requests[i].path);
    }
    EXPECT_EQ(images, (std::multiset<std::string>{"cats.example/art/cat.png",
                                                  "dogs.example/week/dog.gif"}));
    // The page itself still gets every token replaced by its final address.
    EXPECT_EQ(ReadBytes("comic_out.htm"), expected);
    EXPECT_EQ(FilesBelow("arch"),
              (std::set<std::string>{"2026-12-15.htm", "2026-12-15/.funnex-archive",
                                     "2026-12-15/cat.png", "2026-12-15/dog.gif", "feed.xml",
                                     "index.htm"}));
    EXPECT_EQ(ReadBytes("arch/2026-12-15/cat.png"), kPng);
    EXPECT_EQ(ReadBytes("arch/2026-12-15/dog.gif"), kGif);
  }
}

TEST_F(ArchiveRunTest, OnlyRealImagesAreKeptAndEveryNameStaysInTheDaysFolder) {
  // Each bad case is kept out for a different reason. The bodies are HTML, empty, a PNG with 8u <<
  // 20 = 8,388,608 extra bytes, a real PNG behind a 404 or 502, or an image too small. The rest
  // test naming: equal file names get "-2", encoded "../" is dropped, and a name that is only
  // "%2E%2E" becomes image.gif.
  struct Case {
    const char* address;
    int status;
    std::string body;
    const char* file;  // in the day's folder; empty: not kept, with a note
  } cases[] = {
      {"http://a.example/html.png", 200, "<html><body>Gone</body></html>", ""},
      {"http://a.example/empty.png", 200, "", ""},
      {"http://a.example/huge.png", 200, kPng + std::string(8u << 20, 'x'), ""},
      {"http://a.example/missing.png", 404, kPng, ""},
      {"http://a.example/broken.png", 502, kPng, ""},
      {"http://a.example/one/strip.png", 200, kPng + "1", "strip.png"},
      {"http://b.example/two/strip.png", 200, kPng + "2", "strip-2.png"},
      {"http://c.example/x/..%2F..%2F..%2Fescape.png", 200, kPng + "3", "escape.png"},
      {"http://c.example/%2E%2E", 200, kGif, "image.gif"},
      {"http://d.example/icons/next.png", 200, testing::PngOfSize(48, 48), ""},
      {"http://d.example/pixel.gif", 200, testing::GifOfSize(1, 1), ""},
  };
  std::vector<std::string> images;
  std::set<std::string> expected = {"2026-12-15.htm", "2026-12-15/.funnex-archive", "feed.xml",
                                    "index.htm"};
  for (const Case& c : cases) {
    images.push_back(c.address);
    const std::string address = c.address;
    const size_t path = address.find('/', 7);
    Serve(address.substr(7, path - 7), address.substr(path), c.body, c.status);
    // A non-empty file name means the image is expected in the day's folder.
    if (*c.file) expected.insert(std::string("2026-12-15/") + c.file);
  }
  WritePage(images);
  const testing::ProcessResult run = Run("--archive arch");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // No escape.png sits directly in the working directory, so the encoded "../" segments did not
  // climb out of the archive.
  EXPECT_EQ(FilesBelow(dir_.path()).count("escape.png"), 0u);
  EXPECT_EQ(FilesBelow("arch"), expected);

  const std::string day = ReadBytes("arch/2026-12-15.htm");
  const std::vector<std::string> sources = ImageSources(day);
  // The day page has one src per case, in the table's order, so index i matches case i.
  ASSERT_EQ(sources.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (*c.file) {
      EXPECT_EQ(sources[i], std::string("2026-12-15/") + c.file);
      EXPECT_EQ(ReadBytes(fs::path("arch/2026-12-15") / c.file), c.body) << c.address;
      continue;
    }
    // The page keeps the site's address, with a note behind the image.
    EXPECT_EQ(sources[i], c.address);
    const std::string tag = std::string("src=\"") + c.address + "\">";
    const size_t at = day.find(tag);
    ASSERT_NE(at, std::string::npos) << c.address;
    // 41 is the length of `<small class="archive-note">` (28 characters) plus " not archived"
    // (13).
    EXPECT_EQ(day.substr(at + tag.size(), 41), "<small class=\"archive-note\"> not archived")
        << day.substr(at, 160);
    EXPECT_NE(run.out.find(std::string("Not archived: ") + c.address + " ("), std::string::npos)
        << run.out;
  }
  EXPECT_NE(day.find("src=\"http://d.example/icons/next.png\"><small class=\"archive-note\"> not "
                     "archived (a 48 by 48 pixel image, too small to be a strip)"),
            std::string::npos)
      << day;
  EXPECT_NE(run.out.find("Not archived: http://d.example/pixel.gif (a 1 by 1 pixel image, too "
                         "small to be a strip)"),
            std::string::npos)
      << run.out;
}

TEST_F(ArchiveRunTest, AFailedStripsPlaceholderIsNeitherFiledNorCounted) {
  // The comics.ini line fails (no page), so the token becomes NotFound; a
  // "no strip today" card of that name sits in the comics directory, and a
  // site answers even for its NotFound address.
  WriteBytes("comic_in.htm",
             "<html><body>\r\n<p><img src=\"http://a.example/cat.png\"></p>\r\n"
             "<p><img src=\"GONEID\"></p>\r\n"
             "<p><img src=\"http://b.example/comics/GONEID.png\"></p>\r\n</body></html>\r\n");
  // The rule's host is never served, so the line fails and its token becomes NotFound.
  WriteBytes("comics.ini", "URL|\r\nGONEID|gone.example|/|src=\"\r\n");
  WriteBytes("NotFound", kGif);
  Serve("a.example", "/cat.png", kPng);
  Serve("b.example", "/comics/NotFound.png", kJpeg);
  const testing::ProcessResult run = Run("--archive arch");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Only the cat is counted: the placeholder is not part of the total.
  EXPECT_NE(run.out.find("Archived 1 of 1 images in "), std::string::npos) << run.out;
  EXPECT_EQ(FilesBelow("arch/2026-12-15"), (std::set<std::string>{".funnex-archive", "cat.png"}));
  const std::string day = ReadBytes("arch/2026-12-15.htm");
  EXPECT_EQ(ImageSources(day), std::vector<std::string>{"2026-12-15/cat.png"}) << day;
  EXPECT_NE(day.find("<p><small class=\"archive-note\">(no strip was found this day)</small></p>"),
            std::string::npos)
      << day;
  EXPECT_NE(ReadBytes("arch/index.htm").find("1 strip<"), std::string::npos);
  // The placeholder's address on the second host is never requested.
  for (const auto& request : server_.requests()) EXPECT_NE(request.host, "b.example");
}

TEST_F(ArchiveRunTest, ADayOfNoStripIsNotFiledAndTheRunSaysSo) {
  // Days other than Monday, which would add the update check's lines.
  WritePage({"http://a.example/cat.png"});
  Serve("a.example", "/cat.png", kPng);
  // This first filing is the baseline that the failing runs below must leave untouched.
  ASSERT_EQ(Run("--archive arch", "2026-12-16").exitStatus, 0);
  const std::string filed = ReadBytes("arch/2026-12-16.htm");
  struct Case {
    std::vector<std::string> images;
    const char* why;
  } cases[] = {
      {{"http://a.example/gone.png", "http://a.example/icon.png"},
       "none of the page's 2 images could be fetched as a strip"},
      {{"NotFound", "http://a.example/NotFound.png"}, "no strip was found"},
      {{}, "the page shows no strip image"},
  };
  // A 32 by 32 image is too small to be a strip, so with the missing gone.png neither image of the
  // first case can be used.
  Serve("a.example", "/icon.png", testing::PngOfSize(32, 32));
  for (const Case& c : cases) {
    WritePage(c.images);
    // Each case runs on a new day and on the day already filed; neither run may change the
    // archive.
    for (const char* day : {"2026-12-17", "2026-12-16"}) {
      const testing::ProcessResult run = Run("--archive arch", day);
      EXPECT_EQ(run.exitStatus, 1) << c.why;
      EXPECT_EQ(run.err, std::string("Error Message: The day's strips were not archived: ") +
                             c.why + "\n");
      // The page is still written even though the run exits with 1.
      EXPECT_TRUE(fs::exists("comic_out.htm"));
      EXPECT_EQ(run.out.find("Archived"), std::string::npos) << run.out;
    }
    // The day before keeps its earlier filing; no empty day is listed.
    EXPECT_EQ(ReadBytes("arch/2026-12-16.htm"), filed);
    EXPECT_FALSE(fs::exists("arch/2026-12-17.htm"));
    EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")), std::vector<std::string>{"2026-12-16"});
    EXPECT_EQ(FeedLinks(dir_.path() / "arch" / "feed.xml"), "2026-12-16.htm\n");
  }
}

TEST_F(ArchiveRunTest, AnArchiveThatCantBeMadeExitsOneAndSaysWhy) {
  WritePage({"http://a.example/cat.png"});
  // The image is large enough to pass the file-size limit set by the third case.
  Serve("a.example", "/cat.png", kPng + std::string(64 * 1024, 'x'));
  const std::string proxy =
      "TZ=UTC http_proxy=http://127.0.0.1:" + std::to_string(server_.port()) + " no_proxy=";
  const std::string funnex = "faketime '2026-12-15 12:00:00' '" FUNNEX_BINARY "' --archive ";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string command;
    std::string error;
  } cases[] = {
      {"a file in the way", [] { WriteBytes("afile", "mine"); }, funnex + "afile",
       "Error Message: The day's strips were not archived: can't make the folder afile: a file "
       "of that name is in the way\n"},
      {"a file in the way of a parent", [] { WriteBytes("afile", "mine"); }, funnex + "afile/arch",
       "Error Message: The day's strips were not archived: can't make the folder afile/arch: "
       "Not a directory\n"},
      // The disk fills up: a limit on the size of a file the run writes.
      {"a write that fails", [] {},
       "sh -c \"ulimit -f 16 && trap '' XFSZ && exec " + funnex + "arch\"",
       "Error Message: The day's strips were not archived: can't write "
       "arch/.2026-12-15.partial/cat.png: File too large\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all("arch");
    fs::remove("comic_out.htm");
    c.prepare();
    const testing::ProcessResult run = testing::RunWithoutDisplay(dir_.path(), proxy, c.command);
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_EQ(run.err, c.error) << c.what;
    EXPECT_TRUE(fs::exists("comic_out.htm")) << c.what;
    if (c.what == std::string("a file in the way")) {
      // The file in the way keeps its contents.
      EXPECT_EQ(ReadBytes("afile"), "mine");
    }
    fs::remove("afile");
  }
  // Without the permission to write in the folder; root has it anyway.
  if (geteuid() != 0) {
    fs::create_directory("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const testing::ProcessResult run = Run("--archive locked/arch");
    // Full permissions are restored right after the run, so the temporary directory can still be
    // removed.
    fs::permissions("locked", fs::perms::owner_all);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "Error Message: The day's strips were not archived: can't make the folder "
              "locked/arch: Permission denied\n");
  }
}

TEST_F(ArchiveRunTest, ASecondRunOnOneDayReplacesTheDay) {
  WritePage({"http://a.example/cat.png", "http://a.example/dog.gif"});
  Serve("a.example", "/cat.png", kPng);
  Serve("a.example", "/dog.gif", kGif);
  ASSERT_EQ(Run("--archive arch").exitStatus, 0);

  WritePage({"http://a.example/cat.png"});
  // The second run drops dog.gif and changes cat.png; the expectations below show that the day is
  // replaced as a whole.
  Serve("a.example", "/cat.png", kPng + " redrawn");
  const testing::ProcessResult again = Run("--archive arch");
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(FilesBelow("arch"), (std::set<std::string>{"2026-12-15.htm", "2026-12-15/.funnex-archive",
                                                        "2026-12-15/cat.png", "feed.xml",
                                                        "index.htm"}));
  EXPECT_EQ(ReadBytes("arch/2026-12-15/cat.png"), kPng + " redrawn");
  EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")), std::vector<std::string>{"2026-12-15"});
  EXPECT_EQ(FeedLinks(dir_.path() / "arch" / "feed.xml"), "2026-12-15.htm\n");
}

TEST_F(ArchiveRunTest, AnImageLikeTheDayBeforesIsMarkedAndDaysLinkEachOther) {
  WritePage({"http://a.example/cat.png", "http://a.example/dog.gif"});
  Serve("a.example", "/cat.png", kPng);
  Serve("a.example", "/dog.gif", kGif);
  ASSERT_EQ(Run("--archive arch", "2026-12-14").exitStatus, 0);
  // Only the dog changes between the two days, so only the cat is marked as the same as the day
  // before.
  Serve("a.example", "/dog.gif", kGif + " of the 15th");
  ASSERT_EQ(Run("--archive arch", "2026-12-15").exitStatus, 0);

  const std::string yesterday = ReadBytes("arch/2026-12-14.htm");
  const std::string today = ReadBytes("arch/2026-12-15.htm");
  EXPECT_EQ(yesterday.find("same as yesterday"), std::string::npos);
  EXPECT_NE(today.find("src=\"2026-12-15/cat.png\"><small class=\"archive-same\"> same as "
                       "yesterday</small>"),
            std::string::npos)
      << today;
  EXPECT_NE(today.find("src=\"2026-12-15/dog.gif\"></p>"), std::string::npos) << today;
  EXPECT_NE(yesterday.find("<a href=\"2026-12-15.htm\">"), std::string::npos) << yesterday;
  EXPECT_NE(today.find("<a href=\"2026-12-14.htm\">"), std::string::npos) << today;
  EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")),
            (std::vector<std::string>{"2026-12-15", "2026-12-14"}));
  EXPECT_EQ(FeedLinks(dir_.path() / "arch" / "feed.xml"), "2026-12-15.htm\n2026-12-14.htm\n");
  // The feed is as new as its newest entry.
  const std::string feed = ReadBytes("arch/feed.xml");
  static const std::regex updated("<updated>([^<]*)</updated>");
  std::vector<std::string> times;
  for (std::sregex_iterator it(feed.begin(), feed.end(), updated), end; it != end; ++it) {
    times.push_back((*it)[1]);
  }
  // There is one <updated> element for the feed and one for each of its two entries, the feed's
  // first. Comparing them as strings orders them by time when all share one fixed-width format.
  ASSERT_EQ(times.size(), 3u) << feed;
  EXPECT_EQ(times[0], std::max(times[1], times[2])) << feed;
}

TEST_F(ArchiveRunTest, KeepRemovesOnlyTheArchivesOwnOldDays) {
  WritePage({"http://a.example/cat.png"});
  Serve("a.example", "/cat.png", kPng);
  // The two days filed lie five and two days before the run. With --keep 3, the older one goes and
  // the nearer one stays.
  for (const char* day : {"2026-12-10", "2026-12-13"}) {
    ASSERT_EQ(Run("--archive arch", day).exitStatus, 0) << day;
  }
  // What the user keeps in the folder by hand.
  const std::set<std::string> strangers = {"notes.txt", "2026-12-01.htm", "2026-12-01/cat.png",
                                           "2026-12-10/mine.txt", ".2026-12-02.partial.txt"};
  fs::create_directories("arch/2026-12-01");
  for (const std::string& name : strangers) WriteBytes(fs::path("arch") / name, "mine");

  const testing::ProcessResult run = Run("--archive arch --keep 3", "2026-12-15");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::set<std::string> expected = strangers;
  for (const char* own : {"2026-12-13.htm", "2026-12-13/.funnex-archive", "2026-12-13/cat.png",
                          "2026-12-15.htm", "2026-12-15/.funnex-archive", "2026-12-15/cat.png",
                          "index.htm", "feed.xml"}) {
    expected.insert(own);
  }
  EXPECT_EQ(FilesBelow("arch"), expected);
  EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")),
            (std::vector<std::string>{"2026-12-15", "2026-12-13"}));
  // The kept day's page no longer links to the removed day.
  EXPECT_EQ(ReadBytes("arch/2026-12-13.htm").find("2026-12-10"), std::string::npos);
}

TEST_F(ArchiveRunTest, AnotherDaysPageTakesItsDatesAndIsFiledUnderIt) {
  WritePage({"http://a.example/cat.png"});
  Serve("a.example", "/cat.png", kPng);
  // --date sets the page's dates, and the archive files the day under that date rather than under
  // the clock's day.
  const testing::ProcessResult run = Run("--date 2026-12-13 --archive arch", "2026-12-15");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string page = ReadBytes("comic_out.htm");
  EXPECT_EQ(page,
            "<html><head><title>Comics</title></head><body><b>This page is made for Sunday, "
            "December 13, 2026: its dates are that day's, but strips read from the sites' pages "
            "are today's.</b><p>\r\n<h1>Sunday, December 13, 2026</h1>\r\n"
            "Comic program by <a href=\"mailto:comics@example.org\">us</a>.  See the <a href = "
            "\"ReadMe.txt\">ReadMe</a> file.\r\n<p><img src=\"http://a.example/cat.png\"></p>\r\n</body></html>\r\n");
  EXPECT_TRUE(fs::exists("arch/2026-12-13/cat.png"));
  EXPECT_EQ(DaysNamed(ReadBytes("arch/index.htm")), std::vector<std::string>{"2026-12-13"});
}

TEST_F(ArchiveRunTest, TheSettingsFileSwitchesTheArchiveOnAndTheCommandLineWins) {
  WritePage({"http://a.example/cat.png"});
  Serve("a.example", "/cat.png", kPng);
  struct Case {
    const char* file;
    const char* args;
    const char* archive;  // the folder that gets the day; empty: none
    const char* error;
  } cases[] = {
      {"; for the menu\r\narchive = from file\r\nkeep=30\r\n", "", "from file", ""},
      {"archive=from file\r\n", "--archive cli", "cli", ""},
      // Read with --archive too: its other lines count.
      {"archive=from file\r\nrecover=maybe\r\n", "--archive cli", "cli",
       "Error Message: funnex.ini, line 2: recover takes yes or no, not 'maybe'.  The run goes on "
       "without it.\n"},
      {"archive=from file\r\nkeep=often\r\n", "", "",
       "Error Message: funnex.ini, line 2: keep takes a number of days from 1 to 36500, not "
       "'often'.  The run goes on without it.\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all("from file");
    fs::remove_all("cli");
    fs::remove("comic_out.htm");
    WriteBytes("funnex.ini", c.file);
    const testing::ProcessResult run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 0) << c.file;
    EXPECT_EQ(run.err, c.error) << c.file;
    EXPECT_TRUE(fs::exists("comic_out.htm")) << c.file;
    for (const char* folder : {"from file", "cli"}) {
      // The image exists only in the folder this case expects to get the day.
      EXPECT_EQ(fs::exists(fs::path(folder) / "2026-12-15/cat.png"),
                std::string(folder) == c.archive)
          << c.file << " " << folder;
    }
  }
}

TEST_F(ArchiveRunTest, RunsKilledAtAnyMomentLeaveOnlyWholeDaysListed) {
  std::vector<std::string> images;
  for (int i = 0; i < 8; ++i) {
    const std::string host = "s" + std::to_string(i) + ".example";
    images.push_back("http://" + host + "/strip.png");
    Serve(host, "/strip.png", kPng + std::to_string(i));
  }
  WritePage(images);
  std::mt19937 random(std::random_device{}());
  // Each request sleeps 0 to 39 ms to shift where a kill lands. The generator is thread_local
  // because the server may handle requests on several threads.
  server_.OnRequest([&random](const testing::LoopbackServer::Request&) {
    thread_local std::mt19937 delays(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::milliseconds(delays() % 40));
  });
  const std::string environment = "http_proxy=http://127.0.0.1:" + std::to_string(server_.port());
  // Twelve rounds alternate two days, so kills land both in a first filing and in a replacement.
  for (int round = 0; round < 12; ++round) {
    const std::string day = round % 2 == 0 ? "2026-12-15" : "2026-12-16";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child silences its output, sets the proxy variables, clears the display variables and
    // execs funnex directly, so SIGKILL reaches funnex itself rather than a shell. _exit(127)
    // leaves if exec fails, without running the parent's exit handlers in the child.
    if (pid == 0) {
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server_.port())).c_str(), 1);
      setenv("no_proxy", "", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(FUNNEX_BINARY, FUNNEX_BINARY, "--archive", "arch", "--date", day.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // The kill comes 0 to 119 ms after the fork, at any point in the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
    kill(pid, SIGKILL);
    int status = 0;
    // The child is reaped before the check, so its writes have stopped.
    waitpid(pid, &status, 0);
    ExpectOnlyWholeDaysListed("arch");
  }
  // A run that ends clears what the killed ones left.
  const testing::ProcessResult run = Run("--archive arch --date 2026-12-16");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ExpectOnlyWholeDaysListed("arch");
  for (const std::string& file : FilesBelow("arch")) {
    EXPECT_EQ(file.find(".partial"), std::string::npos) << file;
    EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
  }
  // Eight images plus the .funnex-archive marker make nine files.
  EXPECT_EQ(FilesBelow("arch/2026-12-16").size(), 9u);
}

}  // namespace
}  // namespace funnex
