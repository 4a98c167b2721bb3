// Funnex's Monday update check as a real process without a display. The
// loopback server stands in as the HTTP proxy, so the request for the
// compiled-in update host reaches it.

#include <gtest/gtest.h>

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

TEST(UpdateProcessTest, MondayRunAddsTheNoticeAndTakesNoAnswerAsNo) {
  comics::testing::ScopedTempDir dir;
  testing::LoopbackServer proxy;
  proxy.Set("/Software/comicversion.htm", {200, "<p>program2. data1. updater5.</p>"});
  WriteBytes("comic_in.htm", "<html><body>\r\n<p>x</p>\r\n</body></html>\r\n");
  WriteBytes("version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");

  // 14 December 2026 is a Monday.
  testing::ProcessResult result = testing::RunWithoutDisplay(
      dir.path(), "TZ=UTC no_proxy= http_proxy=http://127.0.0.1:" + std::to_string(proxy.port()),
      std::string("faketime '2026-12-14 12:00:00' '") + FUNNEX_BINARY + "'");

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::string page = (dir.path() / "comic_out.htm").string();
  EXPECT_EQ(result.out, "Done!  Lauching Web Browser.\n" + page +
                            "\nNew updates are available.  Run Renovo to get them, then run "
                            "Pikora to incorporate them.\n");
  EXPECT_EQ(result.err,
            "Funnex: The updater program needs to be updated.  Press \"YES\" to update it now or "
            "\"NO\" to leave it alone.\n");
  EXPECT_EQ(ReadBytes("comic_out.htm"),
            "<html><body>New updates are available.  A update program should launch "
            "automatically, if not you can either launch it from the start menu or go to <a "
            "href = \"http://" FUNNEX_UPDATE_HOST
            "/Software/Comics.html\">this web page</a> to get the downloads yourself.  If you do "
            "that, don't forget to run Pikora afterwards to incorporate the updates.<p>\r\n"
            "<p>x</p>\r\n</body></html>\r\n");
  // Only the version page was asked for: without an answer nothing is downloaded.
  EXPECT_EQ(proxy.requests(), (std::vector<testing::LoopbackServer::Request>{
                                  {FUNNEX_UPDATE_HOST, "/Software/comicversion.htm"}}));
  EXPECT_EQ(ReadBytes("version.txt"), "program1.\r\ndata1.\r\nupdater1.\r\n");
  EXPECT_FALSE(std::filesystem::exists("temp.file"));
}

}  // namespace
}  // namespace funnex
