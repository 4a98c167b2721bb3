// Funnex as a process with the second try and the fetch cache switched on,
// through a loopback proxy whose sites fail first or answer 304.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "process_runner.h"
#include "scripted_site.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::ScriptedSite;

// A Tuesday, so no update check runs.
const std::string kClock = "faketime '2026-12-15 12:00:00' ";

// Each test gets its own folder from dir_ and one ScriptedSite whose port every run uses as its
// proxy. Files are written and read by relative name, and the expected output path is built from
// dir_.path(), so the two are the same place. The site keeps its log of requests across runs until
// ClearRequests is called.
class FetchAgainProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every img reference holds a token from comics.ini, and the run replaces that token. FOURID
    // has no extension because it becomes a whole address rather than a file name.
    WriteBytes("comic_in.htm",
               "<html><body>\r\n<img src=\"ONEID.gif\">\r\n<img src=\"TWOID.gif\">\r\n"
               "<img src=\"THREEID.gif\">\r\n<img src=\"FOURID\">\r\n</body></html>\r\n");
    // Each rule line has the form token|host|path|marker, and FOURID adds a fourth field, ADDRESS.
    // Under the /art/ marker the identifier runs up to the next period, so "/art/one20261215.gif"
    // gives "one20261215". No page is ever scripted for two.example, which makes TWOID fail.
    WriteBytes("comics.ini",
               "URL|\r\n"
               "ONEID|one.example|/strip|src=\"/art/\r\n"
               "TWOID|two.example|/strip|src=\"/art/\r\n"
               "THREEID|three.example|/strip|src=\"/art/\r\n"
               "FOURID|four.example|/comic|og:image\" content=|ADDRESS\r\n");
  }

  // no_proxy is set empty so that no host skips the proxy. TZ and the faketime clock fix the date,
  // and switches such as FUNNEX_SECOND_TRY come in through |environment|.
  testing::ProcessResult Run(const std::string& environment) {
    return testing::RunWithoutDisplay(
        dir_.path(),
        "TZ=UTC http_proxy=http://127.0.0.1:" + std::to_string(site_.port()) + " no_proxy= " +
            environment,
        kClock + "'" + FUNNEX_BINARY + "'");
  }

  // How often each address was asked.
  std::map<std::string, int> Asked() const {
    // Counts every logged request per address. Repeats from earlier runs are included unless
    // ClearRequests was called.
    std::map<std::string, int> asked;
    for (const ScriptedSite::Request& request : site_.requests()) ++asked[request.address];
    return asked;
  }

  // The status of the last answer to |address|.
  int LastAnswer(const std::string& address) const {
    // The last matching request overwrites the status, so the final answer wins. The result is 0
    // when the address was never asked.
    int status = 0;
    for (const ScriptedSite::Request& request : site_.requests()) {
      if (request.address == address) status = request.status;
    }
    return status;
  }

  // one and four send an ETag and three sends only a Last-Modified date, so each has a validator
  // to send back later. two has none. The failure queues make one and three fail before their page
  // is served.
  void SetSites(std::deque<ScriptedSite::Failure> oneFails,
                std::deque<ScriptedSite::Failure> threeFails) {
    site_.Set("one.example/strip",
              {"<img src=\"/art/one20261215.gif\">", "\"1\"", "", "text/html", oneFails});
    site_.Set("three.example/strip", {"<img src=\"/art/three-7.gif\">", "",
                                      "Tue, 15 Dec 2026 06:00:00 GMT", "text/html", threeFails});
    site_.Set("four.example/comic",
              {"<meta property=\"og:image\" content=\"/c/four.png\">", "\"4\"", "", "text/html",
               {}});
  }

  comics::testing::ScopedTempDir dir_;
  ScriptedSite site_;
};

// TWOID's site answers no page, so its marker is never found. It prints the parse error and still
// finishes.
const std::string kLines =
    "About to read web page for ONEID\n"
    "Finished with ONEID\n"
    "About to read web page for TWOID\n"
    "Error parsing for the comic id from the web page.\n"
    "Finished with TWOID\n"
    "About to read web page for THREEID\n"
    "Finished with THREEID\n"
    "About to read web page for FOURID\n"
    "Finished with FOURID\n"
    "Done!  Lauching Web Browser.\n";
// three's identifier stops at its first period, giving "three-7". FOURID's relative "/c/four.png"
// is joined to its host.
const std::string kPage =
    "<html><body>\r\n<img src=\"one20261215.gif\">\r\n<img src=\"NotFound.gif\">\r\n"
    "<img src=\"three-7.gif\">\r\n<img src=\"http://four.example/c/four.png\">\r\n"
    "</body></html>\r\n";

// Sites that fail once give the run of sites that never failed; the one
// that is not there is asked once; without the switch nothing is asked twice.
TEST_F(FetchAgainProcessTest, SecondTryGivesTheRunOfSitesThatNeverFailed) {
  // After its lines the process prints the output page's full path, so the expected output ends
  // with it.
  const std::string pagePath = (dir_.path() / "comic_out.htm").string() + "\n";
  // one fails once with 503 and three once with 429 and "1". With the second try on, each is asked
  // again: 2 requests each, while two and four are asked once.
  SetSites({{503}}, {{429, "1"}});
  testing::ProcessResult result = Run("FUNNEX_SECOND_TRY=20");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, kLines + pagePath);
  EXPECT_EQ(ReadBytes("comic_out.htm"), kPage);
  EXPECT_EQ(Asked(), (std::map<std::string, int>{{"one.example/strip", 2},
                                                 {"two.example/strip", 1},
                                                 {"three.example/strip", 2},
                                                 {"four.example/comic", 1}}));

  // This run has no second try, so one's single 503 stands. ONEID and TWOID both become NotFound,
  // which shows as two adjacent NotFound images.
  site_.ClearRequests();
  SetSites({{503}}, {});
  result = Run("");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(ReadBytes("comic_out.htm").find("<img src=\"NotFound.gif\">\r\n<img src=\"NotFound"),
            std::string::npos);
  EXPECT_EQ(Asked()["one.example/strip"], 1);
  // Neither run set FUNNEX_FETCH_CACHE, so no cache folder may appear.
  EXPECT_FALSE(std::filesystem::exists("fetch_cache"));
}

// A second run with nothing changed is answered 304 for every page that
// named a validator, and gives the same lines and page.
TEST_F(FetchAgainProcessTest, UnchangedSitesAreAnswered304AndGiveTheSamePage) {
  const std::string pagePath = (dir_.path() / "comic_out.htm").string() + "\n";
  SetSites({}, {});
  testing::ProcessResult first = Run("FUNNEX_FETCH_CACHE=1");
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.out, kLines + pagePath);
  EXPECT_EQ(ReadBytes("comic_out.htm"), kPage);
  // Removing the page means the second run must write it afresh for the check below to pass.
  std::filesystem::remove("comic_out.htm");

  site_.ClearRequests();
  testing::ProcessResult second = Run("FUNNEX_FETCH_CACHE=1");
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(ReadBytes("comic_out.htm"), kPage);
  // Only the last status per address is kept, and every 304 must have come with zero body bytes.
  std::map<std::string, int> answered;
  for (const ScriptedSite::Request& request : site_.requests()) {
    answered[request.address] = request.status;
    if (request.status == 304) {
      EXPECT_EQ(request.bodyBytes, 0u);
    }
  }
  // two never serves a page, so it has nothing to revalidate and stays 404. The other three named
  // a validator and are answered 304.
  EXPECT_EQ(answered, (std::map<std::string, int>{{"one.example/strip", 304},
                                                  {"two.example/strip", 404},
                                                  {"three.example/strip", 304},
                                                  {"four.example/comic", 304}}));

  // A strip that changed is fetched whole and replaces the one remembered.
  site_.Set("one.example/strip",
            {"<img src=\"/art/one20261216.gif\">", "\"2\"", "", "text/html", {}});
  // The new body and ETag "2" no longer match the stored "1", so a full 200 comes back with
  // one20261216. The run after that is answered 304 and still writes one20261216, which shows the
  // new identifier replaced the old one in the cache.
  Run("FUNNEX_FETCH_CACHE=1");
  EXPECT_NE(ReadBytes("comic_out.htm").find("one20261216.gif"), std::string::npos);
  EXPECT_EQ(LastAnswer("one.example/strip"), 200);
  Run("FUNNEX_FETCH_CACHE=1");
  EXPECT_NE(ReadBytes("comic_out.htm").find("one20261216.gif"), std::string::npos);
  EXPECT_EQ(LastAnswer("one.example/strip"), 304);
}

}  // namespace
}  // namespace funnex
