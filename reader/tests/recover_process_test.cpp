// Recovery when a rule breaks (recover=yes in funnex.ini), with Funnex as a
// real process and the strip's site behind a loopback proxy.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "process_runner.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::LoopbackServer;
using testing::RunWithoutDisplay;

// A Tuesday, so no update check runs.
const std::string kClock = "faketime '2026-12-15 12:00:00' ";

// The first bytes of a PNG of |width| by |height| pixels: enough for its size.
std::string PngHead(uint32_t width, uint32_t height) {
  // The string's length is given explicitly because the embedded zero bytes would otherwise end it
  // early.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (uint32_t value : {width, height}) {
    // Each value goes out as four bytes, most significant first; for example, 900 becomes 0, 0, 3,
    // 0x84.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xFF);
  }
  // The explicit length again keeps the zero bytes, for 16 + 8 + 5 = 29 bytes in all.
  return png + std::string("\x08\x02\0\0\0", 5);
}

// The address the relative src on both pages resolves to on comic.example.
const std::string kStrip = "http://comic.example/comics/2026-12-15-snowfall.png";

// The page as the rule was written for it.
const std::string kOldPage =
    "<html><body><img id=\"strip\" src=\"/comics/2026-12-15-snowfall.png\"></body></html>";

// The page after a redesign: the rule's marker is gone, the strip is plain.
const std::string kNewPage =
    "<html><head><title>Robot Brunch #812</title>"
    "<meta property=\"og:image\" content=\"/media/og-card.png\"></head><body>"
    "<header><img src=\"/images/site-logo.png\" alt=\"Robot Brunch\"></header>"
    "<div class=\"comic-frame\"><img src=\"/comics/2026-12-15-snowfall.png\" "
    "title=\"Snow at last\" alt=\"Snowfall\"></div>"
    "<a href=\"/811\" class=\"nav-prev\"><img src=\"/images/arrow-left.png\" alt=\"Previous\"></a>"
    "<div class=\"related\"><img src=\"/comics/thumbs/811.png\" width=\"150\" height=\"100\"></div>"
    "</body></html>";

// Each test gets a scratch directory and a loopback proxy. SetUp writes a template holding the
// STRIPIMG token and a rule whose marker matches kOldPage, and serves the head of a 900 by 300
// image at the strip's address.
class RecoverProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template uses CRLF line ends, and OutPage expects the same, so the output keeps the
    // template's line ends.
    WriteBytes("comic_in.htm", "<html><body>\r\n<p><img src=\"STRIPIMG\"></p>\r\n</body></html>\r\n");
    WriteRule("<img id=\"strip\" src=\"");
    proxy_.SetFor("comic.example", "/comics/2026-12-15-snowfall.png",
                  {200, PngHead(900, 300), 0, "image/png"});
  }

  void WriteRule(const std::string& marker) {
    // The rule line's last field, "ADDRESS", is what every mended line below must end with.
    WriteBytes("comics.ini", "URL|\r\nSTRIPIMG|comic.example|/|" + marker + "|ADDRESS\r\n");
  }

  // Runs the program in the test directory through the shell with a fixed clock and TZ=UTC.
  // http_proxy points at the loopback port, and no_proxy is emptied so every request goes through
  // the proxy and is logged.
  testing::ProcessResult Run(const std::string& args = "") {
    return RunWithoutDisplay(
        dir_.path(),
        "TZ=UTC http_proxy=http://127.0.0.1:" + std::to_string(proxy_.port()) + " no_proxy=",
        kClock + "'" + FUNNEX_BINARY + "' " + args);
  }

  // The absolute path that standard output prints as its last line.
  std::string PagePath() const { return (dir_.path() / "comic_out.htm").string(); }

  static std::string OutPage(const std::string& image) {
    return "<html><body>\r\n<p><img src=\"" + image + "\"></p>\r\n</body></html>\r\n";
  }

  // What each request asked for: host and path.
  std::vector<std::string> Asked() const {
    // Host plus path, in the order the proxy received them.
    std::vector<std::string> asked;
    for (const LoopbackServer::Request& request : proxy_.requests())
      asked.push_back(request.host + request.path);
    return asked;
  }

  comics::testing::ScopedTempDir dir_;
  LoopbackServer proxy_;
};

// A run on the old page sets the reference output. Then, on the redesigned page with recover=yes,
// the strip must still be shown, standard output must be unchanged, standard error must explain
// and give a mended line, and only two requests may be made.
TEST_F(RecoverProcessTest, AStripWhoseMarkerIsGoneIsShownWithTheMendedLine) {
  // A day the rule worked: the lines standard output must keep.
  proxy_.SetFor("comic.example", "/", {200, kOldPage});
  const testing::ProcessResult working = Run();
  ASSERT_EQ(working.exitStatus, 0) << working.err;
  ASSERT_EQ(ReadBytes("comic_out.htm"), OutPage(kStrip));

  proxy_.SetFor("comic.example", "/", {200, kNewPage});
  WriteBytes("funnex.ini", "; show the strip when a rule breaks\r\nrecover=yes\r\n");
  // Counted first, so only this run's requests are compared.
  const size_t before = proxy_.requests().size();
  const testing::ProcessResult run = Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Recovery speaks only on standard error; standard output matches the working day's.
  EXPECT_EQ(run.out, working.out);
  EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage(kStrip));
  const std::string head =
      "comic.example: the marker is not on the page; the rule needs mending\n"
      "comic.example: shown instead: " + kStrip +
      " (<img> in \"comic-frame\", with hover text, in a comics folder, a date in its name)\n"
      "comic.example: mended comics.ini line: STRIPIMG|comic.example|/|";
  // The mended line's marker varies, so only its start and its end are fixed.
  ASSERT_EQ(run.err.substr(0, head.size()), head) << run.err;
  ASSERT_TRUE(run.err.ends_with("|ADDRESS\n")) << run.err;
  // The page, and the strip's first bytes: nothing more.
  const std::vector<std::string> asked = Asked();
  // Only the page and the chosen image; none of the logo, arrow, thumbnail or card images is
  // fetched.
  EXPECT_EQ(std::vector<std::string>(asked.begin() + before, asked.end()),
            (std::vector<std::string>{"comic.example/",
                                      "comic.example/comics/2026-12-15-snowfall.png"}));
  // The history records the token, the day and the strip's address, ending in CRLF.
  EXPECT_EQ(ReadBytes("strip_history.txt"), "STRIPIMG|2026-12-15|" + kStrip + "\r\n");

  // The mended line works on the page as it is now, without recovery.
  const std::string mended = run.err.substr(head.size() - std::string("STRIPIMG|comic.example|/|").size());
  // Drops the trailing "\n" and writes the line with CRLF like the rest of the file.
  WriteBytes("comics.ini", "URL|\r\n" + mended.substr(0, mended.size() - 1) + "\r\n");
  // With recovery off, an empty standard error proves the mended rule matches on its own.
  std::filesystem::remove("funnex.ini");
  const testing::ProcessResult again = Run();
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage(kStrip));
}

// Three funnex.ini variants: no file, recover=no, and recover=yes after an archive line naming no
// directory. Each must give the old NotFound output and fetch only the page.
TEST_F(RecoverProcessTest, WithoutRecoveryABrokenRuleGivesNotFoundAsBefore) {
  proxy_.SetFor("comic.example", "/", {200, kNewPage});
  for (const char* file : {"", "recover=no\r\n", "archive=\r\nrecover=yes\r\n"}) {
    std::filesystem::remove("funnex.ini");
    // An empty entry means no file; the file is removed each round so earlier contents don't carry
    // over.
    if (*file != '\0') WriteBytes("funnex.ini", file);
    const size_t before = proxy_.requests().size();
    const testing::ProcessResult run = Run();
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "About to read web page for STRIPIMG\n"
              "Error parsing for the comic id from the web page.\n"
              "Finished with STRIPIMG\n"
              "Done!  Lauching Web Browser.\n" + PagePath() + "\n")
        << file;
    // Only the archive variant adds its own error line ahead of the marker line.
    const std::string problem =
        std::string(file).starts_with("archive=")
            ? "Error Message: funnex.ini, line 1: archive names no directory.  The run goes on "
              "without it.\n"
            : "";
    EXPECT_EQ(run.err, problem + "comic.example: the marker is not on the page\n") << file;
    EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage("NotFound")) << file;
    EXPECT_EQ(proxy_.requests().size(), before + 1) << file;
  }
}

TEST_F(RecoverProcessTest, NoDecoyIsEverShownAsTheStrip) {
  WriteBytes("funnex.ini", "recover=yes\r\n");
  // The images: one shaped like a sharing card at 1200 by 630, one a 16 by 16 icon, and one that
  // answers 404.
  proxy_.SetFor("comic.example", "/media/robot-brunch-812.png", {200, PngHead(1200, 630)});
  proxy_.SetFor("comic.example", "/comics/2026-12-15.png", {200, PngHead(16, 16)});
  proxy_.SetFor("comic.example", "/comics/2026-12-15.gif", {404, "gone"});
  // No page may end in a strip being shown. A note appears, and a second request is made, only
  // when a single likeliest image was found and then probed and rejected. The logo page and the
  // page with two images alike stop at the page request.
  struct Case {
    const char* name;
    std::string page;
    std::string note;  // the second line on standard error; empty: none
    size_t requests;   // the page, and the image's first bytes when asked
  } cases[] = {
      {"only a logo, a thumbnail, an arrow and a social card",
       "<html><head><meta property=\"og:image\" content=\"/media/robot-brunch-812.png\"></head>"
       "<body><header><img src=\"/images/logo.png\"></header>"
       "<div class=\"thumbnails\"><img src=\"/comics/2026-12-14.png\" width=\"150\" "
       "height=\"100\"></div>"
       "<a href=\"/next\"><img src=\"/images/arrow-right.png\" alt=\"Next\"></a></body></html>",
       "", 1},
      {"a social card alone",
       "<html><head><meta property=\"og:image\" content=\"/media/robot-brunch-812.png\">"
       "<meta name=\"twitter:image\" content=\"/media/robot-brunch-812.png\"></head>"
       "<body><p>Hello</p></body></html>",
       "comic.example: the page's likeliest strip http://comic.example/media/robot-brunch-812.png "
       "was not shown: only the page's description names it, and it has the shape of a card for "
       "sharing\n",
       2},
      {"two images alike",
       "<html><body><div class=\"comic\"><img src=\"/comics/a-2026-12-15.png\"></div>"
       "<div class=\"comic\"><img src=\"/comics/b-2026-12-15.png\"></div></body></html>",
       "", 1},
      {"an icon in the comic's place",
       "<html><body><div id=\"comic\"><img src=\"/comics/2026-12-15.png\" title=\"Hi\"></div>"
       "</body></html>",
       "comic.example: the page's likeliest strip http://comic.example/comics/2026-12-15.png was "
       "not shown: a 16 by 16 pixel image, too small to be a strip\n",
       2},
      {"an image that is not there",
       "<html><body><div id=\"comic\"><img src=\"/comics/2026-12-15.gif\" title=\"Hi\"></div>"
       "</body></html>",
       "comic.example: the page's likeliest strip http://comic.example/comics/2026-12-15.gif was "
       "not shown: nothing is there (HTTP 404)\n",
       2},
  };
  for (const Case& c : cases) {
    proxy_.SetFor("comic.example", "/", {200, c.page});
    // Counted per case, so each case's requests are measured alone.
    const size_t before = proxy_.requests().size();
    const testing::ProcessResult run = Run();
    ASSERT_EQ(run.exitStatus, 0) << c.name << run.err;
    EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage("NotFound")) << c.name;
    EXPECT_EQ(run.err, "comic.example: the marker is not on the page\n" + c.note) << c.name;
    EXPECT_EQ(proxy_.requests().size() - before, c.requests) << c.name;
  }
}

// The marker data-full=" is found, but its cut starts with "javascript:", which is no http or
// https address. Recovery still takes the img inside the div with id comic.
TEST_F(RecoverProcessTest, AnAddressRuleWhoseCutIsNoAddressIsRecoveredToo) {
  WriteBytes("funnex.ini", "recover=yes\r\n");
  WriteRule("data-full=\"");
  proxy_.SetFor("comic.example", "/",
                {200, "<html><body><div id=\"comic\"><img data-full=\"javascript:zoom()\" "
                      "src=\"/comics/2026-12-15-snowfall.png\" title=\"Snow\"></div></body></html>"});
  const testing::ProcessResult run = Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage(kStrip));
  // The first reason given is the bad cut, not a missing marker.
  EXPECT_TRUE(run.err.starts_with("comic.example: the cut is not an http or https address"))
      << run.err;
  EXPECT_NE(run.err.find("; the rule needs mending\ncomic.example: shown instead: " + kStrip),
            std::string::npos)
      << run.err;
}

// The token stands inside an address in the template, so recovery can't put a whole address in its
// place. It keeps NotFound and only suggests a whole-address rule.
TEST_F(RecoverProcessTest, AnIdentifierRuleKeepsNotFoundAndIsToldTheLineThatWouldTakeTheStrip) {
  // The token stands for a part of the address only; the page can't take a
  // whole address in its place.
  WriteBytes("funnex.ini", "recover=yes\r\n");
  WriteBytes("comic_in.htm",
             "<html><body>\r\n<p><img src=\"http://comic.example/comics/STRIPID.png\"></p>\r\n"
             "</body></html>\r\n");
  WriteBytes("comics.ini", "URL|\r\nSTRIPID|comic.example|/|<img id=\"strip\" src=\"/comics/\r\n");
  proxy_.SetFor("comic.example", "/", {200, kNewPage});
  const testing::ProcessResult run = Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // NotFound replaces just the token, and the address around it stays.
  EXPECT_EQ(ReadBytes("comic_out.htm"), OutPage("http://comic.example/comics/NotFound.png"));
  const std::string expected =
      "comic.example: the marker is not on the page\n"
      "comic.example: the page's strip seems to be " + kStrip +
      "; a rule of the whole-address form would take it, with the token as the whole image "
      "address in Pikora.ini: STRIPID|comic.example|/|";
  EXPECT_EQ(run.err.substr(0, expected.size()), expected);
  EXPECT_TRUE(run.err.ends_with("|ADDRESS\n")) << run.err;
  EXPECT_EQ(proxy_.requests().size(), 1u);  // the page alone
}

// The --check run reports the rule as recovered, with its mended line and the summary counts, and
// exits with status 1. The JSON form gives the same cause and counts.
TEST_F(RecoverProcessTest, TheCheckShowsTheStripAsRecoveredWithTheMendedLine) {
  WriteBytes("funnex.ini", "recover=yes\r\n");
  proxy_.SetFor("comic.example", "/", {200, kNewPage});
  const testing::ProcessResult check = Run("--check");
  EXPECT_EQ(check.exitStatus, 1) << check.err;
  EXPECT_NE(check.out.find("STRIPIMG  recovered  "), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("the marker is not on the page; shown instead: " + kStrip),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("mended comics.ini line: STRIPIMG|comic.example|/|"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("0 good, 0 broken, 1 recovered"), std::string::npos) << check.out;
  const testing::ProcessResult json = Run("--check --json");
  EXPECT_NE(json.out.find("\"good\":false,\"cause\":\"recovered\""), std::string::npos) << json.out;
  EXPECT_TRUE(json.out.ends_with("\"broken\":0,\"notOnPage\":0,\"recovered\":1}\n")) << json.out;
  // Unlike the plain run in the first test, a check writes no history even when a strip is
  // recovered.
  EXPECT_FALSE(std::filesystem::exists("strip_history.txt"));
}

}  // namespace
}  // namespace funnex
