// The weekly update from end to end: on a Monday Funnex finds a newer data
// release and starts Renovo from the comics directory; Renovo installs the
// release; Pikora merges the new catalogue; the next Funnex run uses the
// mended rule. Funnex and Renovo run as processes through a loopback proxy,
// Pikora's dialog in this process, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

#include "process_runner.h"
#include "release_server.h"
#include "renovo/core/sha256.h"
#include "selector/qt/selection_app.h"
#include "selector/qt/selection_dialog.h"

namespace renovo {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// The site moved its strips from /comics/ to /strips/; release 2 mends the rule.
constexpr char kBrokenRules[] =
    "DAY|0|%Y-%m-%d\r\nURL|\r\nALPHAID|alpha.example|/today.html|src=\"/comics/\r\n";
constexpr char kMendedRules[] =
    "DAY|0|%Y-%m-%d\r\nURL|\r\nALPHAID|alpha.example|/today.html|src=\"/strips/\r\n";
constexpr char kAlphaLine[] = "<p>alpha ALPHAID on DAY</p>";
constexpr char kNewCatalogue[] =
    "Alpha|<p>alpha ALPHAID on DAY</p>|Y\r\nBeta|<p>beta on DAY</p>|Y\r\n";

class Boxes final : public pikora::BoxHost {
 public:
  void ShowBox(const pikora::Box& box) override { texts.push_back(box.text); }
  std::vector<std::string> texts;
};

TEST(UpdateChainTest, MondayUpdateBringsTheMendedRuleToTheNextPage) {
  testing::TempFolder work;
  testing::TestKey key;
  const std::filesystem::path data = work.path() / "data";
  std::filesystem::create_directories(data);
  WriteBytes(data / "comics.ini", kMendedRules);
  WriteBytes(data / "update.txt", kNewCatalogue);
  WriteBytes(data / "ReadMe.txt", "the guide of release 2\r\n");
  WriteBytes(data / "version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  testing::Publish(data, 2, work.path() / "server", key);

  funnex::testing::LoopbackServer proxy;
  testing::Serve(proxy, testing::LoadTree(work.path() / "server"));
  proxy.SetFor("alpha.example", "/today.html", {200, "<img src=\"/strips/NEW-42.gif\">"});

  // Release 1, installed by Renovo earlier, with the rule the site broke.
  comics::testing::ScopedTempDir dir;
  WriteBytes("comics.ini", kBrokenRules);
  WriteBytes("ReadMe.txt", "the guide of release 1\r\n");
  WriteBytes("version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  WriteBytes("renovo.txt", "data 1\r\ncomics.ini " + Sha256Hex(kBrokenRules) + "\r\n");
  WriteBytes("Pikora.ini", std::string("Alpha|") + kAlphaLine + "|Y\r\n");
  WriteBytes("comic_in.htm", std::string("<html><body>\r\n") + kAlphaLine + "\r\n</body></html>\r\n");
  // The updater that Funnex starts: Renovo without a display, since nobody
  // is here to press its Close button, telling the test when it has ended.
  const std::filesystem::path status = work.path() / "renovo.status";
  const std::filesystem::path output = work.path() / "renovo.out";
  WriteBytes("Renovo", "#!/bin/sh\nenv -u DISPLAY -u WAYLAND_DISPLAY RENOVO_TEST_PUBLIC_KEY=" +
                           key.publicHex() + " '" RENOVO_BINARY "' >'" + output.string() +
                           "' 2>&1\necho $? >'" + status.string() + "'\n");
  std::filesystem::permissions("Renovo", std::filesystem::perms::owner_all);
  // Funnex's window asks the desktop to open the page; here nothing opens it.
  const std::filesystem::path bin = work.path() / "bin";
  std::filesystem::create_directories(bin);
  WriteBytes(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);

  // 1. Monday: Funnex, in its window, finds release 2 and starts Renovo.
  const std::string proxyVariables =
      "TZ=UTC no_proxy= http_proxy=http://127.0.0.1:" + std::to_string(proxy.port());
  funnex::testing::ProcessResult monday = funnex::testing::RunWithoutDisplay(
      dir.path(),
      proxyVariables + " DISPLAY=:99 QT_QPA_PLATFORM=offscreen PATH='" + bin.string() + ":" +
          std::getenv("PATH") + "'",
      std::string("faketime '2026-12-14 12:00:00' '") + FUNNEX_BINARY + "'");
  ASSERT_EQ(monday.exitStatus, 0) << monday.out << monday.err;
  EXPECT_NE(ReadBytes("comic_out.htm").find("<p>alpha NotFound on 2026-12-14</p>"),
            std::string::npos)
      << ReadBytes("comic_out.htm");

  // 2. Renovo installs release 2.
  for (int i = 0; i < 600 && !std::filesystem::exists(status); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(ReadBytes(status), "0\n") << ReadBytes(output);
  EXPECT_NE(ReadBytes(output).find("Installed data release 2.\n"), std::string::npos)
      << ReadBytes(output);
  EXPECT_EQ(ReadBytes("comics.ini"), kMendedRules);
  EXPECT_EQ(ReadBytes("update.txt"), kNewCatalogue);
  EXPECT_EQ(ReadBytes("version.txt"), "program1.\r\ndata2.\r\nupdater1.\r\n");

  // 3. Pikora merges update.txt at its start; the user presses OK.
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<pikora::CSelectionDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      dialog->findChild<QPushButton*>("button" + QString::number(pikora::kOkId))->click();
    }
  });
  Boxes boxes;
  ASSERT_EQ(pikora::CSelectionApp::Exec(boxes), 0);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Merged updates into Pikora.ini."});
  EXPECT_FALSE(std::filesystem::exists("update.txt"));

  // 4. The next day's run finds the strip by the mended rule, and the new one.
  funnex::testing::ProcessResult tuesday = funnex::testing::RunWithoutDisplay(
      dir.path(), proxyVariables,
      std::string("faketime '2026-12-15 12:00:00' '") + FUNNEX_BINARY + "'");
  EXPECT_EQ(tuesday.exitStatus, 0) << tuesday.err;
  const std::string page = ReadBytes("comic_out.htm");
  EXPECT_NE(page.find("<p>alpha NEW-42 on 2026-12-15</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p>beta on 2026-12-15</p>"), std::string::npos) << page;
}

}  // namespace
}  // namespace renovo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
