/*
 * Tests page generation through CRunContext and the whole run through WorkerProc. A RecordingHost
 * collects message boxes, output lines, opened files and started programs, and a fake HTTP client
 * records requests in shared state. The template, rules and update marker are written by relative
 * name before each call. The results are checked in the written comic_out.htm and on the host. The
 * clock is set to a Tuesday so the Monday update check makes no requests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>

#include "fake_http_client.h"
#include "reader/core/run_context.h"
#include "reader/core/worker.h"
#include "recording_host.h"
#include "test_clock.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

constexpr char kInstallNotice[] =
    "<b>You have downloaded updates, but you need to run Pikora to install them!</b><p>";

class GeneratePageTest : public ::testing::Test {
 protected:
  // The Tuesday clock is what keeps the web request list empty in the first test.
  GeneratePageTest() { settings_.clock = testing::Tuesday; }

  // Each call builds a new context, but all of them share web_, so recorded requests pile up
  // across calls in one test.
  bool Generate() {
    CRunContext context(host_, std::make_unique<FakeHttpClient>(web_), settings_);
    return context.GeneratePage();
  }

  comics::testing::ScopedTempDir dir_;
  RecordingHost host_;
  ReaderSettings settings_;
  std::shared_ptr<FakeHttpClient::Shared> web_ = std::make_shared<FakeHttpClient::Shared>();
};

TEST_F(GeneratePageTest, TemplateBecomesOutputPageWithNotices) {
  const std::string longLine(2000, 'L');
  struct Case {
    const char* name;
    std::string templ;  // bytes of comic_in.htm
    bool updatePending;
    std::string output;  // bytes of comic_out.htm
  } cases[] = {
      {"no notice", "<html><body>\r\nA\r\n</html>\r\n", false, "<html><body>\r\nA\r\n</html>\r\n"},
      {"install notice behind the first body tag", "<html><body>x<body>\r\n", true,
       std::string("<html><body>") + kInstallNotice + "x<body>\r\n"},
      {"body tag at 0 drops the notice", "<body>\r\n", true, "<body>\r\n"},
      {"capital body tag drops the notice", "<html><BODY>\r\n", true, "<html><BODY>\r\n"},
      {"no body tag drops the notice", "<html>\r\n", true, "<html>\r\n"},
      {"last line without line end gains one", "a\r\nb", false, "a\r\nb\r\n"},
      {"lone LF ends a line", "a\nb\n", false, "a\r\nb\r\n"},
      {"empty template", "", false, ""},
      {"empty lines stay", "\r\n\r\nx\r\n", false, "\r\n\r\nx\r\n"},
      {"long line kept whole", "a\r\n" + longLine + "\r\nz\r\n", false,
       "a\r\n" + longLine + "\r\nz\r\n"},
      {"NUL cuts only its own line", std::string("a\0b\r\nc\r\n", 8), false, "a\r\nc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed each time so an update marker from an earlier case cannot add the notice to a later
    // one.
    std::filesystem::remove("update.txt");
    WriteBytes("comic_in.htm", c.templ);
    if (c.updatePending) WriteBytes("update.txt", "");
    EXPECT_FALSE(Generate());
    EXPECT_EQ(ReadBytes("comic_out.htm"), c.output);
  }
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_TRUE(web_->requests.empty());  // not a Monday: no update check
}

TEST_F(GeneratePageTest, MissingTemplateShowsTwoBoxesAndWritesNothing) {
  WriteBytes("comic_out.htm", "yesterday");
  EXPECT_FALSE(Generate());
  std::vector<RecordingHost::Box> expected = {
      {"Error Message", "Can't open input file comic_in.htm ."},
      {"Error",
       "Can't find the input file.  Make sure you ran the Pikora program to choose your strips "
       "before running this program to download them."}};
  EXPECT_EQ(host_.boxes, expected);
  EXPECT_EQ(ReadBytes("comic_out.htm"), "yesterday");
  EXPECT_TRUE(host_.lines.empty());
}

TEST_F(GeneratePageTest, OutputPageReplacesOldWholeOrReportsReadOnlyTarget) {
  CRunContext context(host_, std::make_unique<FakeHttpClient>(web_), settings_);
  WriteBytes("comic_out.htm", std::string(5000, 'o'));
  // The 6-byte input becomes 8 bytes: each LF gains a CR, and the embedded NUL stays. The
  // 5000-byte old file is replaced, not overwritten in part.
  EXPECT_TRUE(context.WriteOutputPage(std::string("a\nb\0c\n", 6)));
  EXPECT_EQ(ReadBytes("comic_out.htm"), std::string("a\r\nb\0c\r\n", 8));
  EXPECT_TRUE(context.outputWritten());

  // Once the target is read-only, writing fails with one box naming the absolute path and the
  // system's error text. The earlier good page stays as it was.
  comics::testing::MakeReadOnly("comic_out.htm");
  EXPECT_FALSE(context.WriteOutputPage("new\n"));
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0],
            (RecordingHost::Box{"Error Message",
                                "Can't open output file comic_out.htm .  " +
                                    (std::filesystem::current_path() / "comic_out.htm").string() +
                                    ": Permission denied"}));
  EXPECT_EQ(ReadBytes("comic_out.htm"), std::string("a\r\nb\0c\r\n", 8));
}

TEST_F(GeneratePageTest, AbandonedRunKeepsTheEarlierPage) {
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  WriteBytes("comic_out.htm", "yesterday's good page");
  // The flag is already set before generation starts, so the earlier page must remain in place.
  std::atomic<bool> abandoned{true};
  settings_.abandoned = &abandoned;
  EXPECT_FALSE(Generate());
  EXPECT_EQ(ReadBytes("comic_out.htm"), "yesterday's good page");
}

TEST_F(GeneratePageTest, WorkerReportsDoneOpensPageAndStartsNoUpdater) {
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  // The factory lambda stands in for creating the network client, so the worker gets the fake
  // without touching the real network start-up.
  WorkerResult result = WorkerProc(
      host_, settings_, [&](std::string*) { return std::make_unique<FakeHttpClient>(web_); });
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.outputWritten);
  ASSERT_FALSE(host_.lines.empty());
  EXPECT_EQ(host_.lines.front(), "Done!  Lauching Web Browser.");
  EXPECT_EQ(host_.opened, std::vector<std::string>{"comic_out.htm"});
  EXPECT_TRUE(host_.started.empty());
}

TEST_F(GeneratePageTest, WorkerWithoutTemplateStillFinishesTheRun) {
  WorkerResult result = WorkerProc(
      host_, settings_, [&](std::string*) { return std::make_unique<FakeHttpClient>(web_); });
  EXPECT_FALSE(result.outputWritten);
  EXPECT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.lines, std::vector<std::string>{"Done!  Lauching Web Browser."});
  // Even with no template and two error boxes, the done line is printed and the page is still
  // handed to the host to open.
  EXPECT_EQ(host_.opened, std::vector<std::string>{"comic_out.htm"});
}

TEST_F(GeneratePageTest, NetworkStartFailureEndsWithStatusOneBeforeAnyLine) {
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  WorkerResult result = WorkerProc(host_, settings_, [](std::string* failure) {
    *failure = "Error in curl_global_init";
    return std::unique_ptr<HttpClient>();
  });
  EXPECT_EQ(result.exitStatus, 1);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].caption, "Error Message");
  // rfind at position 0 checks for a prefix: the box text must start with the factory's failure
  // text followed by a colon and two spaces.
  EXPECT_EQ(host_.boxes[0].text.rfind("Error in curl_global_init:  ", 0), 0u);
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_FALSE(std::filesystem::exists("comic_out.htm"));
}

}  // namespace
}  // namespace funnex
