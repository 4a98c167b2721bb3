// funnex --suggest as a real process: on a saved page, on a page served on
// loopback, and on input it can't use.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "loopback_server.h"
#include "process_runner.h"
#include "tests/temp_dir.h"
#include "tests/test_platform.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// The source tree that holds the saved test pages; Excerpt and the decoy cases read from it, while
// files the tests write go to the working directory.
const std::filesystem::path kSource = COMICS_SOURCE_DIR;

// The start of a PNG file that declares |width| by |height| pixels: all
// that --suggest reads of an image.
std::string PngStart(int width, int height) {
  // The PNG signature comes first, then the header chunk's length and its IHDR type, after which
  // the loop writes the two dimensions.
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\x0dIHDR", 8);
  for (int value : {width, height}) {
    // Each dimension goes out as four bytes, most significant first: 800 gives 0x00 0x00 0x03
    // 0x20, and 260 gives 0x00 0x00 0x01 0x04. The cast keeps the low eight bits of each shifted
    // value.
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((value >> shift) & 0xFF);
  }
  png += std::string("\x08\x06\0\0\0", 5);
  return png + std::string(4, '\0') + std::string(64, '\0');
}

// Each test gets its own temporary directory, and Suggest runs the real binary in it.
class SuggestProcessTest : public ::testing::Test {
 protected:
  // The time zone is UTC and the clock is fixed, so any day-dependent output is the same on every
  // run. no_proxy='*' sends every host directly, so loopback requests never go through a proxy
  // from the environment. The arguments are appended unquoted, so the shell splits them at spaces.
  testing::ProcessResult Suggest(const std::string& arguments) {
    return testing::RunWithoutDisplay(
        dir_.path(), "TZ=UTC no_proxy='*'",
        "faketime '2026-12-15 12:00:00' '" FUNNEX_BINARY "' " + arguments);
  }
  static std::string Excerpt(const std::string& name) {
    return ReadBytes(kSource / "tests" / "strip_pages" / name);
  }

  // The working directory of every run in the test, removed when the fixture ends.
  comics::testing::ScopedTempDir dir_;
};

TEST_F(SuggestProcessTest, SavedPagePrintsRulesThatGiveTheComic) {
  WriteBytes("qc.htm", Excerpt("questionable_content.htm"));
  const testing::ProcessResult result =
      Suggest("--suggest qc.htm --base https://www.questionablecontent.net/");
  // The error stream is printed when the status is wrong, so a failure shows the program's own
  // message.
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The first proposal is the image the saved page shows, resolved against the address given with
  // --base.
  EXPECT_NE(result.out.find("1. https://www.questionablecontent.net/comics/4355.png\n"),
            std::string::npos)
      << result.out;
  // The comics.ini rule, with its fields separated by '|': the host, the page path, the prefix
  // before the image name, and ADDRESS at the end.
  EXPECT_NE(result.out.find("|www.questionablecontent.net|/|www.questionablecontent.net/comics/"
                            "|ADDRESS\n"),
            std::string::npos)
      << result.out;
  // The check line shows that the proposed rule, applied to the same page, yields the same image
  // address.
  EXPECT_NE(result.out.find("check:      the rule gives "
                            "https://www.questionablecontent.net/comics/4355.png\n"),
            std::string::npos)
      << result.out;
  // Nothing of a run: no page, no rules read.
  EXPECT_FALSE(std::filesystem::exists("comic_out.htm"));
}

// A front page that redirects to the day's own address, as many do: the
// page's references resolve against where it came from, and the rule asks
// for the address the user gave.
TEST_F(SuggestProcessTest, FetchedPageResolvesAgainstItsFinalAddress) {
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    // The root redirects, so the page the program finally reads sits at a different path than the
    // one it was given.
    res.set_redirect("/strips/today.htm");
  });
  server.Get("/strips/today.htm", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<html><head><title>Relay - today</title></head><body>"
        "<div id=\"comic\"><img src=\"art/7001.png\" width=\"800\"></div></body></html>",
        "text/html");
  });
  // The image is served under /strips/art because the relative src "art/7001.png" resolves against
  // /strips/today.htm, not against the root that was asked for.
  server.Get("/strips/art/7001.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(PngStart(800, 260), "image/png");
  });
  // The server binds to a free port on loopback, so the test never depends on a fixed port being
  // unused.
  const int port = server.bind_to_any_port("127.0.0.1");
  // The loop waits until the server is running before the child process starts; without it the
  // first request could be refused.
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string site = "http://127.0.0.1:" + std::to_string(port);

  const testing::ProcessResult result = Suggest("--suggest " + site + "/");
  // The server is stopped and the thread joined while both are still in scope, because destroying
  // a joinable std::thread calls std::terminate.
  server.stop();
  serving.join();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The header is everything before the first blank line. It holds the title text before " - ",
  // the address given, the final address after the redirect, and a note that the port is dropped
  // from the rule.
  EXPECT_EQ(result.out.substr(0, result.out.find("\n\n")),
            "Rules for Relay from " + site +
                "/\n"
                "(the page came from " +
                site +
                "/strips/today.htm)\n"
                "(a rule names no port: a run asks for the page on port 80)");
  EXPECT_NE(result.out.find("1. " + site + "/strips/art/7001.png\n"), std::string::npos)
      << result.out;
  // The rule's ID is the upper-cased title followed by ID ("Relay" gives RELAYID). Its host
  // carries no port.
  EXPECT_NE(result.out.find("comics.ini: RELAYID|127.0.0.1|/|"), std::string::npos) << result.out;
  // The dimensions come from the header that PngStart wrote for the served image.
  EXPECT_NE(result.out.find("image:      a PNG of 800 by 260 pixels\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("check:      the rule gives " + site + "/strips/art/7001.png\n"),
            std::string::npos)
      << result.out;
}

// On a page it fetched itself, each proposal's image is asked for: one
// that is missing, is no image or is too small to be a strip is not
// offered, and when none is left the run fails and says why.
TEST_F(SuggestProcessTest, FetchedPageOffersOnlyProposalsWhoseImageIsAStrip) {
  // The page has four candidates: the og:image, which is never served; the 900 by 300 strip; a 16
  // by 16 corner image; and a path ending in .png that serves HTML. Only the strip should remain.
  const std::string page =
      "<html><head><title>Proof</title>"
      "<meta property=\"og:image\" content=\"/comics/gone.png\"></head><body>"
      "<div id=\"comic\"><img src=\"/comics/2026-12-15.png\" title=\"hover\"></div>"
      "<div class=\"comic-art\"><img src=\"/comics/corner.png\" alt=\"x\"></div>"
      "<div class=\"comic-page\"><img src=\"/comics/page.htm.png\"></div></body></html>";
  // Paths that are never Set are expected to answer 404, as the gone.png line below checks.
  testing::LoopbackServer server;
  server.Set("/good", {200, page});
  server.Set("/comics/2026-12-15.png", {200, PngStart(900, 300)});
  server.Set("/comics/corner.png", {200, PngStart(16, 16)});
  server.Set("/comics/page.htm.png", {200, "<html>not an image</html>"});
  // The only image on /bad is the 16 by 16 one, so every proposal is dropped.
  server.Set("/bad", {200,
                      "<html><body><div id=\"comic\"><img src=\"/comics/corner.png\">"
                      "</div></body></html>"});
  const std::string site = "http://127.0.0.1:" + std::to_string(server.port());

  testing::ProcessResult result = Suggest("--suggest " + site + "/good");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The leading newline anchors the match to the start of a line. The absent "2." below means only
  // one proposal was offered.
  EXPECT_NE(result.out.find("\n1. " + site + "/comics/2026-12-15.png\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("\n2. "), std::string::npos) << result.out;
  // If "Left out" is missing, find returns npos and substr throws std::out_of_range, which ends
  // the test with an exception.
  const std::string leftOut = result.out.substr(result.out.find("\nLeft out"));
  EXPECT_NE(leftOut.find(site + "/comics/corner.png: a 16 by 16 pixel image"), std::string::npos)
      << leftOut;
  EXPECT_NE(leftOut.find(site + "/comics/page.htm.png: the address gives no PNG, GIF, JPEG or "
                                "WebP image"),
            std::string::npos)
      << leftOut;
  EXPECT_NE(leftOut.find(site + "/comics/gone.png: the site answered 404"), std::string::npos)
      << leftOut;
  // Images that are left out get no rule line.
  EXPECT_EQ(leftOut.find("comics.ini"), std::string::npos) << leftOut;

  result = Suggest("--suggest " + site + "/bad");
  // The run fails with nothing on stdout. Only the first line of the error is compared, because
  // the lines after it give the reasons.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
            "funnex: no image proposed on " + site + "/bad is a strip:")
      << result.err;
}

TEST_F(SuggestProcessTest, InputItCantUseGetsAClearMessageAndAFailingStatus) {
  testing::LoopbackServer server;
  // The page served at /moved is the same one written to decoys.htm, so the fetched case and the
  // saved case both end in "found no comic image".
  server.Set("/moved", {200, ReadBytes(kSource / "tests" / "suggest_pages" / "only_decoys.htm")});
  const std::string local = "http://127.0.0.1:" + std::to_string(server.port());
  comics::testing::ClosedPort closed;
  // The closed port makes a connection fail, and the program reports that failure as refused or
  // reset.
  const std::string refusing = "http://127.0.0.1:" + std::to_string(closed.port()) + "/";
  WriteBytes("decoys.htm", ReadBytes(kSource / "tests" / "suggest_pages" / "only_decoys.htm"));
  // Status 2 goes with arguments that name no http or https address; every other failure here
  // exits with 1. Every case expects an empty stdout.
  const struct {
    std::string arguments;
    int exitStatus;
    std::string err;
  } cases[] = {
      {"--suggest missing.htm --base https://a.example/", 1,
       "funnex: can't read missing.htm: No such file or directory\n"},
      {"--suggest . --base https://a.example/", 1, "funnex: can't read .: Is a directory\n"},
      {"--suggest decoys.htm --base ftp://a.example/", 2,
       "funnex: not an http or https address: ftp://a.example/\n"},
      {"--suggest decoys.htm", 2,
       "funnex: not an http or https address: decoys.htm\n"
       "funnex: for a saved page, give its address too: --suggest FILE --base ADDRESS\n"},
      {"--suggest decoys.htm --base https://lanternlane.example/", 1,
       "funnex: found no comic image that a rule can reach on https://lanternlane.example/\n"},
      {"--suggest " + local + "/moved", 1,
       "funnex: found no comic image that a rule can reach on " + local + "/moved\n"},
      {"--suggest " + local + "/gone", 1, "funnex: " + local + "/gone: the site answered 404\n"},
      {"--suggest " + refusing, 1,
       "funnex: " + refusing + ": the connection was refused or reset\n"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult result = Suggest(c.arguments);
    // The arguments are streamed with each failure, so the failing row can be told apart from the
    // others in the loop.
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments;
    EXPECT_EQ(result.err, c.err) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

}  // namespace
}  // namespace funnex
