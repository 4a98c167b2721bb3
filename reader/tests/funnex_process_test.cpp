// Funnex as a real process without a display, the way cron runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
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
  testing::ProcessResult Run(const std::string& environment = "") {
    return RunWithoutDisplay(dir_.path(), "TZ=UTC " + environment,
                             kClock + "'" + FUNNEX_BINARY + "'");
  }
  static std::string ProxyEnvironment(const testing::LoopbackServer& proxy) {
    return "http_proxy=http://127.0.0.1:" + std::to_string(proxy.port()) + " no_proxy=";
  }
  std::string PagePath() const { return (dir_.path() / "comic_out.htm").string(); }

  comics::testing::ScopedTempDir dir_;
};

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

TEST_F(FunnexProcessTest, MissingTemplateGivesBothBoxesOnStderrAndExitsOne) {
  testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "Done!  Lauching Web Browser.\n" + PagePath() + "\n");
  EXPECT_EQ(result.err,
            "Error Message: Can't open input file comic_in.htm .\n"
            "Error: Can't find the input file.  Make sure you ran the Pikora program to choose "
            "your strips before running this program to download them.\n");
  EXPECT_FALSE(std::filesystem::exists("comic_out.htm"));
}

TEST_F(FunnexProcessTest, ReadOnlyOutputPageIsReportedAndKept) {
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  WriteBytes("comic_out.htm", "old page\r\n");
  comics::testing::MakeReadOnly("comic_out.htm");
  testing::ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "Error Message: Can't open output file comic_out.htm .\n");
  EXPECT_EQ(ReadBytes("comic_out.htm"), "old page\r\n");
}

TEST_F(FunnexProcessTest, SampleDataProducesTheDaysPage) {
  for (const auto& entry : std::filesystem::directory_iterator(FUNNEX_SAMPLE_DATA)) {
    std::filesystem::copy(entry.path(), dir_.path() / entry.path().filename());
  }
  // Every web rule of the sample goes to a proxy that answers nothing useful.
  testing::LoopbackServer proxy;
  testing::ProcessResult result = Run(ProxyEnvironment(proxy));

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::string page = ReadBytes("comic_out.htm");
  EXPECT_NE(page.find("Calvin and Hobbes for Tuesday, December 15, 2026"), std::string::npos);
  EXPECT_NE(page.find("assets.amuniversal.com/NotFound"), std::string::npos);
  EXPECT_NE(result.out.find("Skipping unused token PEANUTSID\n"), std::string::npos);
  EXPECT_NE(result.out.find("About to read web page for CALVINID\n"
                            "Error parsing for the comic id from the web page.\n"
                            "Finished with CALVINID\n"),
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
  proxy.SetFor("one.example", "/strip", {200, "<img src=\"/art/one20261215.gif\">"});
  proxy.SetFor("two.example", "/daily?d=1",
               {200, "<p>x</p><img src=\"/art/two-7.gif\"><img src=\"/art/late.gif\">"});
  proxy.SetFor("dead.example", "/strip", {504, "Gateway Timeout"});
  testing::ProcessResult result = Run(ProxyEnvironment(proxy));

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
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
  EXPECT_EQ(ReadBytes("comic_out.htm"),
            "<html><body>\r\n<img src=\"one20261215.gif\">\r\n<img src=\"two-7.gif\">\r\n"
            "<img src=\"NotFound.gif\">\r\n</body></html>\r\n");
  // The pages are fetched side by side, so they may be asked for in any order.
  auto byAddress = [](const auto& a, const auto& b) {
    return std::tie(a.host, a.path) < std::tie(b.host, b.path);
  };
  std::vector<testing::LoopbackServer::Request> requests = proxy.requests();
  std::vector<testing::LoopbackServer::Request> expected = {
      {"one.example", "/strip"}, {"two.example", "/daily?d=1"}, {"dead.example", "/strip"}};
  std::sort(requests.begin(), requests.end(), byAddress);
  std::sort(expected.begin(), expected.end(), byAddress);
  EXPECT_EQ(requests, expected);
}

}  // namespace
}  // namespace funnex
