// Funnex as a real process without a display, the way cron runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "process_runner.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::RunWithoutDisplay;

// A Tuesday, so no update check runs; the base date is 15 December 2026.
const std::string kClock = "faketime '2026-12-15 12:00:00' ";

class FunnexProcessTest : public ::testing::Test {
 protected:
  // TZ=UTC makes the faked noon on 15 December the local time as well, so dates printed by the
  // program match the expectations. The binary runs in the test's own directory.
  testing::ProcessResult Run(const std::string& environment = "") {
    return RunWithoutDisplay(dir_.path(), "TZ=UTC " + environment,
                             kClock + "'" + FUNNEX_BINARY + "'");
  }
  // Sends every HTTP fetch to the loopback server. The empty no_proxy makes sure no host is
  // exempted from the proxy.
  static std::string ProxyEnvironment(const testing::LoopbackServer& proxy) {
    return "http_proxy=http://127.0.0.1:" + std::to_string(proxy.port()) + " no_proxy=";
  }
  // The program prints the page's full path after the done line, so the expectations need the
  // absolute form.
  std::string PagePath() const { return (dir_.path() / "comic_out.htm").string(); }

  comics::testing::ScopedTempDir dir_;
};

// The date format rule fills DAY with the faked date. The empty update.txt adds the install notice
// right after the first body tag. Line ends stay CRLF.
TEST_F(FunnexProcessTest, WritesPagePrintsLinesAndExitsZero) {
  WriteBytes("comic_in.htm", "<html><body>\r\n<p>DAY</p>\r\n</body></html>\r\n");
  WriteBytes("comics.ini", "DAY|0|%A, %B %#d, %Y\r\nURL|\r\n");
  WriteBytes("update.txt", "");
  testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "Done!  Lauching Web Browser.\n" + PagePath() + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes("comic_out.htm"),
            "<html><body><b>You have downloaded updates, but you need to run Pikora to install "
            "them!</b><p>\r\n<p>Tuesday, December 15, 2026</p>\r\n</body></html>\r\n");
}

// With no input files at all, the done line still reaches standard output. Both error boxes go to
// standard error as caption, colon, text. The exit status is 1.
TEST_F(FunnexProcessTest, MissingTemplateGivesBothBoxesOnStderrAndExitsOne) {
  testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  // No page was written, so none is named.
  EXPECT_EQ(result.out, "Done!  Lauching Web Browser.\n");
  EXPECT_EQ(result.err,
            "Error Message: Can't open input file comic_in.htm .\n"
            "Error: Can't find the input file.  Make sure you ran the Pikora program to choose "
            "your strips before running this program to download them.\n");
  EXPECT_FALSE(std::filesystem::exists("comic_out.htm"));
}

// The output page is made read-only first. The report carries the absolute path and the system's
// error text, and the old contents must survive byte for byte.
TEST_F(FunnexProcessTest, ReadOnlyOutputPageIsReportedAndKept) {
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  WriteBytes("comic_out.htm", "old page\r\n");
  comics::testing::MakeReadOnly("comic_out.htm");
  testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "Error Message: Can't open output file comic_out.htm .  " + PagePath() +
                            ": Permission denied\n");
  EXPECT_EQ(ReadBytes("comic_out.htm"), "old page\r\n");
}

// Lines of comics.ini that are no rules are named in one line on standard
// error; the lines on standard output and the page are what the rules as
// read make of them, as before.
TEST_F(FunnexProcessTest, NamesTheLinesOfTheRulesThatAreNoRules) {
  WriteBytes("comic_in.htm", "<p>DAY</p>\r\n<img src=\"QCID\">\r\n");
  WriteBytes("comics.ini",
             "DAY|0|%d\r\nURL|\r\nXKCDID|xkcd.com|/\r\nQCID|qc.example|/|src=\"|ADDRESS\r\n"
             "# mine\r\n");
  const testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "comics.ini: lines 3 and 5 are not rules; funnex --check names them\n");
  EXPECT_EQ(result.out,
            "Skipping unused token XKCDID\nDone!  Lauching Web Browser.\n" + PagePath() + "\n");
  EXPECT_EQ(ReadBytes("comic_out.htm"), "<p>15</p>\r\n<img src=\"QCID\">\r\n");
}

TEST_F(FunnexProcessTest, SampleDataProducesTheDaysPage) {
  // Copies the shipped sample data into the temporary directory so the run uses real templates and
  // rules.
  for (const auto& entry : std::filesystem::directory_iterator(FUNNEX_SAMPLE_DATA)) {
    std::filesystem::copy(entry.path(), dir_.path() / entry.path().filename());
  }
  // The user left Penny Arcade out.
  std::string page = ReadBytes("comic_in.htm");
  const size_t pennyArcade = page.find("<h3><a href=\"https://www.penny-arcade.com/");
  ASSERT_NE(pennyArcade, std::string::npos);
  // Removes the whole heading line including its CRLF. The length is the offset of that line's
  // "\r\n", plus its two bytes, minus the start. The ASSERT above keeps npos from reaching erase.
  page.erase(pennyArcade, page.find("\r\n", pennyArcade) + 2 - pennyArcade);
  WriteBytes("comic_in.htm", page);
  // Every web rule of the sample goes to a proxy that answers nothing useful.
  testing::LoopbackServer proxy;
  testing::ProcessResult result = Run(ProxyEnvironment(proxy));

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  page = ReadBytes("comic_out.htm");
  EXPECT_NE(page.find("xkcd for Tuesday, December 15\""), std::string::npos);
  EXPECT_NE(page.find("<img src=\"NotFound\" alt=\"xkcd for Tuesday"), std::string::npos);
  EXPECT_NE(page.find("https://www.kevinandkell.com/2026/strips/kk20261215.jpg"),
            std::string::npos);
  EXPECT_NE(result.out.find("Skipping unused token PENNYARCADEID\n"), std::string::npos);
  EXPECT_NE(result.out.find("About to read web page for XKCDIMG\n"
                            "Error parsing for the comic id from the web page.\n"
                            "Finished with XKCDIMG\n"),
            std::string::npos);
}

TEST_F(FunnexProcessTest, WebRulesGoThroughTheProxyToEachHost) {
  WriteBytes("comic_in.htm",
             "<html><body>\r\n<img src=\"ONEID.gif\">\r\n<img src=\"TWOID.gif\">\r\n"
             "<img src=\"DEADID.gif\">\r\n</body></html>\r\n");
  WriteBytes("comics.ini",
             "URL|\r\n"
             "ONEID|one.example|/strip|src=\"/art/\r\n"
             "TWOID|two.example|/daily?d=1|src=\"/art/\r\n"
             "DEADID|dead.example|/strip|src=\"/art/\r\n"
             "UNUSEDID|one.example|/unused|src=\"/art/\r\n");
  testing::LoopbackServer proxy;
  // Each site is reached only through the proxy, which answers by host and path, so the fake hosts
  // never need to resolve.
  proxy.SetFor("one.example", "/strip", {200, "<img src=\"/art/one20261215.gif\">"});
  proxy.SetFor("two.example", "/daily?d=1",
               {200, "<p>x</p><img src=\"/art/two-7.gif\"><img src=\"/art/late.gif\">"});
  proxy.SetFor("dead.example", "/strip", {504, "Gateway Timeout"});
  testing::ProcessResult result = Run(ProxyEnvironment(proxy));

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The 504 from dead.example is the only thing on standard error, phrased for the user with the
  // status code.
  EXPECT_EQ(result.err, "dead.example: the site has a server error (HTTP 504)\n");
  EXPECT_EQ(result.out,
            "About to read web page for ONEID\n"
            "Finished with ONEID\n"
            "About to read web page for TWOID\n"
            "Finished with TWOID\n"
            "About to read web page for DEADID\n"
            "Error parsing for the comic id from the web page.\n"
            "Finished with DEADID\n"
            "Skipping unused token UNUSEDID\n"
            "Done!  Lauching Web Browser.\n" +
                PagePath() + "\n");
  // Each value after the /art/ marker ends at its quote. For two.example only the first image
  // counts. The failed host's token becomes NotFound while the ".gif" from the template stays.
  EXPECT_EQ(ReadBytes("comic_out.htm"),
            "<html><body>\r\n<img src=\"one20261215.gif\">\r\n<img src=\"two-7.gif\">\r\n"
            "<img src=\"NotFound.gif\">\r\n</body></html>\r\n");
  // The pages are fetched side by side: only the set of requests is fixed.
  const auto byAddress = [](const testing::LoopbackServer::Request& a,
                            const testing::LoopbackServer::Request& b) {
    // Joining host and path gives a total order, so the sorted list can be compared as a whole.
    // UNUSEDID is absent because unused tokens are never fetched.
    return a.host + a.path < b.host + b.path;
  };
  std::vector<testing::LoopbackServer::Request> expected = {
      {"dead.example", "/strip"}, {"one.example", "/strip"}, {"two.example", "/daily?d=1"}};
  std::vector<testing::LoopbackServer::Request> requests = proxy.requests();
  std::sort(requests.begin(), requests.end(), byAddress);
  EXPECT_EQ(requests, expected);
}

// Holds every answer back until |wanted| requests are under way at once, or
// until a while has passed, and records how many were under way at most, in
// all and for each host.
class OverlapRecorder {
 public:
  explicit OverlapRecorder(size_t wanted) : wanted_(wanted) {}

  // Called for each incoming request, possibly on several threads at once. It counts the request
  // in, raises the peaks and wakes the others. It then waits until the overall peak reaches the
  // wanted count or three seconds pass, and counts the request out. Once the wanted overlap is
  // reached every held request is released together. If a limit keeps the overlap lower, each
  // request just waits out the timeout.
  void Hold(const testing::LoopbackServer::Request& request) {
    std::unique_lock lock(mutex_);
    peak_ = std::max(peak_, ++running_);
    peakByHost_[request.host] = std::max(peakByHost_[request.host], ++runningByHost_[request.host]);
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(3), [&] { return peak_ >= wanted_; });
    --running_;
    --runningByHost_[request.host];
  }
  size_t peak() const { return peak_; }
  // Uses at, so asking for a host that never sent a request throws instead of reporting zero.
  size_t peakFor(const std::string& host) const { return peakByHost_.at(host); }

 private:
  // The overlap that releases held requests; set to the peak each case expects.
  const size_t wanted_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t running_ = 0;
  size_t peak_ = 0;
  std::map<std::string, size_t> runningByHost_;
  std::map<std::string, size_t> peakByHost_;
};

// Seven strips on five hosts, three of them on same.example. With the default limits the test
// expects 4 single hosts plus 2 of the 3 same-host pages, a peak of 6. One fetch per host gives 4
// + 1 = 5. One fetch in flight gives 1. The values 0 and "x" are expected to leave the defaults in
// place.
TEST_F(FunnexProcessTest, StripPagesAreFetchedSideBySideWithinTheLimits) {
  std::string page = "<html><body>\r\n";
  std::string ini = "URL|\r\n";
  std::string expected = page;
  // Four hosts with one page each and one host with three.
  const std::vector<std::string> hosts = {"a.example",   "b.example",    "c.example",
                                          "d.example",   "same.example", "same.example",
                                          "same.example"};
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string n = std::to_string(i);
    page += "<img src=\"S" + n + "ID.gif\">\r\n";
    expected += "<img src=\"strip" + n + ".gif\">\r\n";
    // The marker here is "/art/" without the attribute, so the value is found from inside the
    // attribute.
    ini += "S" + n + "ID|" + hosts[i] + "|/strip" + n + "|/art/\r\n";
  }
  WriteBytes("comic_in.htm", page);
  WriteBytes("comics.ini", ini);

  const struct {
    const char* limits;  // set in the environment
    size_t peak;         // fetches under way at once, at most
    size_t peakForSame;  // of them for same.example
  } cases[] = {
      {"", 6, 2},
      {"FUNNEX_FETCHES_IN_FLIGHT=1", 1, 1},
      {"FUNNEX_FETCHES_PER_HOST=1", 5, 1},
      {"FUNNEX_FETCHES_IN_FLIGHT=0 FUNNEX_FETCHES_PER_HOST=x", 6, 2},  // ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    testing::LoopbackServer proxy;
    for (size_t i = 0; i < hosts.size(); ++i) {
      const std::string n = std::to_string(i);
      proxy.SetFor(hosts[i], "/strip" + n, {200, "<img src=\"/art/strip" + n + ".gif\">"});
    }
    // A fresh recorder and proxy per case keep the peaks and request lists of one environment from
    // mixing with the next.
    OverlapRecorder recorder(c.peak);
    proxy.OnRequest([&](const testing::LoopbackServer::Request& r) { recorder.Hold(r); });
    testing::ProcessResult result = Run(ProxyEnvironment(proxy) + " " + c.limits);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes("comic_out.htm"), expected);
    EXPECT_EQ(recorder.peak(), c.peak);
    EXPECT_EQ(recorder.peakFor("same.example"), c.peakForSame);
    // Holding answers back must not cause repeats: each of the seven strips is asked for once.
    EXPECT_EQ(proxy.requests().size(), hosts.size());
  }
}

}  // namespace
}  // namespace funnex
