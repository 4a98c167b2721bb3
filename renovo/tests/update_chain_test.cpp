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
#include "selector/core/catalogue_file.h"
#include "selector/core/template_page.h"
#include "selector/qt/selection_app.h"
#include "selector/qt/selection_dialog.h"
#include "web/sha256.h"

namespace renovo {
namespace {

using funnex::Sha256Hex;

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


// Two releases with the user's own work between them: release 2 is
// installed; the user adds a strip (as Pikora's "Add a strip…" writes it:
// an entry at the end of Pikora.ini, a whole-address rule at the end of
// comics.ini) and edits a shipped rule; release 3 mends another rule,
// changes the one the user edited, and retires a strip.
constexpr char kRules2[] =
    "DAY|0|%Y-%m-%d\r\nURL|\r\n"
    "ALPHAID|alpha.example|/today.html|src=\"/comics/\r\n"
    "BETAID|beta.example|/|src=\"/b/\r\n"
    "GAMMAID|gamma.example|/|src=\"/g/\r\n";
constexpr char kCatalogue2[] =
    "Alpha|<p>alpha ALPHAID on DAY</p>|Y\r\n"
    "Beta|<p>beta BETAID on DAY</p>|Y\r\n"
    "Gamma|<p>gamma GAMMAID on DAY</p>|Y\r\n";
constexpr char kMendedAlpha[] = "ALPHAID|alpha.example|/today.html|src=\"/strips/";
constexpr char kUsersBeta[] = "BETAID|beta.example|/|src=\"/mine/b/";
constexpr char kReleasesBeta[] = "BETAID|beta.example|/|src=\"/beta/";
constexpr char kUsersRule[] = "DELTAIMG|delta.example|/|<img id=\"strip\" src=\"|ADDRESS";
constexpr char kUsersEntry[] =
    "Delta|<h3><a href=\"http://delta.example/\">Delta</a></h3><p><img src=\"DELTAIMG\" "
    "alt=\"Delta for DAY\"></p>|Y";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void PublishRelease(const std::filesystem::path& work, int number, const std::string& rules,
                    const std::string& catalogue, const testing::TestKey& key) {
  const std::filesystem::path data = work / ("data-" + std::to_string(number));
  std::filesystem::create_directories(data);
  WriteBytes(data / "comics.ini", rules);
  WriteBytes(data / "update.txt", catalogue);
  WriteBytes(data / "ReadMe.txt", "the guide of release " + std::to_string(number) + "\r\n");
  WriteBytes(data / "version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  testing::Publish(data, number, work / "server", key);
}

// Pikora's start and OK, by its core: merges update.txt into Pikora.ini and
// writes the template page of the chosen strips.
void RunPikora() {
  Boxes boxes;
  pikora::Catalogue catalogue;
  ASSERT_TRUE(pikora::LoadCatalogue(&catalogue, boxes));
  ASSERT_TRUE(pikora::SaveCatalogue(catalogue, boxes));
  ASSERT_TRUE(pikora::WriteTemplatePage(catalogue, catalogue.EntryCount(), boxes));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Merged updates into Pikora.ini."});
}

TEST(UpdateChainTest, UsersOwnStripAndRuleSurviveTheNextRelease) {
  testing::TempFolder work;
  testing::TestKey key;
  PublishRelease(work.path(), 2, kRules2, kCatalogue2, key);
  funnex::testing::LoopbackServer proxy;
  testing::Serve(proxy, testing::LoadTree(work.path() / "server"));
  const std::string renovo = "RENOVO_TEST_PUBLIC_KEY=" + key.publicHex() +
                             " no_proxy= http_proxy=http://127.0.0.1:" +
                             std::to_string(proxy.port());

  // Release 1 as shipped, untouched; Renovo installs release 2, Pikora takes
  // in its catalogue.
  comics::testing::ScopedTempDir dir;
  const std::string rules1 = "DAY|0|%Y-%m-%d\r\nURL|\r\n";
  WriteBytes("comics.ini", rules1);
  WriteBytes("ReadMe.txt", "the guide of release 1\r\n");
  WriteBytes("version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  WriteBytes("renovo.txt", "data 1\r\ncomics.ini " + Sha256Hex(rules1) + "\r\n");
  WriteBytes("Pikora.ini", "Alpha|<p>alpha ALPHAID on DAY</p>|Y\r\n");
  funnex::testing::ProcessResult second =
      funnex::testing::RunWithoutDisplay(dir.path(), renovo, "'" RENOVO_BINARY "'");
  ASSERT_EQ(second.exitStatus, 0) << second.out << second.err;
  EXPECT_EQ(ReadBytes("comics.ini"), kRules2);
  EXPECT_EQ(ReadBytes("comics.ini.release"), kRules2);
  EXPECT_EQ(ReadBytes("strips_offered.txt"), "Alpha\r\nBeta\r\nGamma\r\n");
  RunPikora();

  // The user's own strip and rule, and an edit of a shipped rule.
  std::string catalogue = ReadBytes("Pikora.ini");
  WriteBytes("Pikora.ini", catalogue + kUsersEntry + "\r\n");
  std::string rules = ReadBytes("comics.ini");
  rules.replace(rules.find("BETAID"), std::string("BETAID|beta.example|/|src=\"/b/").size(),
                kUsersBeta);
  WriteBytes("comics.ini", rules + kUsersRule + "\r\n");

  // Release 3: Alpha's rule mended, Beta's changed, Gamma retired.
  PublishRelease(work.path(), 3,
                 Lines({"DAY|0|%Y-%m-%d", "URL|", kMendedAlpha, kReleasesBeta}),
                 "Alpha|<p>alpha ALPHAID on DAY</p>|Y\r\nBeta|<p>beta BETAID on DAY</p>|Y\r\n", key);
  testing::Serve(proxy, testing::LoadTree(work.path() / "server"));
  funnex::testing::ProcessResult third =
      funnex::testing::RunWithoutDisplay(dir.path(), renovo, "'" RENOVO_BINARY "'");
  ASSERT_EQ(third.exitStatus, 0) << third.out << third.err;
  EXPECT_NE(third.out.find("Installed data release 3.\n"
                           "The release changed rules that you had changed too: BETAID. Yours "
                           "were kept; the release's lines for them are in comics.ini.new.\n"),
            std::string::npos)
      << third.out;
  EXPECT_NE(third.out.find("Your own strips stay in the catalogue: Delta.\n"), std::string::npos)
      << third.out;
  EXPECT_EQ(ReadBytes("comics.ini"),
            Lines({"DAY|0|%Y-%m-%d", "URL|", kMendedAlpha, kUsersBeta, kUsersRule}));
  EXPECT_EQ(ReadBytes("comics.ini.new"), Lines({kReleasesBeta}));
  RunPikora();
  EXPECT_EQ(ReadBytes("Pikora.ini"), "Alpha|<p>alpha ALPHAID on DAY</p>|Y\r\n"
                                     "Beta|<p>beta BETAID on DAY</p>|Y\r\n" +
                                         std::string(kUsersEntry) + "\r\n");

  // The next day's page: the mended rule, the user's edit and own strip.
  proxy.SetFor("alpha.example", "/today.html", {200, "<img src=\"/strips/A-3.gif\">"});
  proxy.SetFor("beta.example", "/", {200, "<img src=\"/mine/b/B-7.gif\">"});
  proxy.SetFor("delta.example", "/", {200, "<p><img id=\"strip\" src=\"/d/delta-1.png\"></p>"});
  funnex::testing::ProcessResult tuesday = funnex::testing::RunWithoutDisplay(
      dir.path(), "TZ=UTC no_proxy= http_proxy=http://127.0.0.1:" + std::to_string(proxy.port()),
      std::string("faketime '2026-12-15 12:00:00' '") + FUNNEX_BINARY + "'");
  EXPECT_EQ(tuesday.exitStatus, 0) << tuesday.err;
  const std::string page = ReadBytes("comic_out.htm");
  EXPECT_NE(page.find("<p>alpha A-3 on 2026-12-15</p>\r\n"
                      "<p>beta B-7 on 2026-12-15</p>\r\n"
                      "<h3><a href=\"http://delta.example/\">Delta</a></h3><p><img "
                      "src=\"http://delta.example/d/delta-1.png\" alt=\"Delta for "
                      "2026-12-15\"></p>\r\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("gamma"), std::string::npos) << page;
}

}  // namespace
}  // namespace renovo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
