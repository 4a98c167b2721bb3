// The progress dialog closed at random moments of runs against slow web
// sites, a hundred times over: the dialog always ends, the job behind it
// returns within the program's grace time, and comic_out.htm is the old page
// or, when the run finished first, the whole new one.
//
// The real dialog and job on Qt's offscreen platform: close() goes through
// the same close event a window manager's close button sends, and the test
// can see the job itself end, which a separate process under Xvfb would only
// show as an exit status.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "fault_server.h"
#include "reader/core/worker.h"
#include "reader/qt/reader_dialog.h"
#include "test_clock.h"
#include "tests/temp_dir.h"
#include "web/http_client.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::FaultServer;

constexpr char kOldPage[] = "old page\r\n";
constexpr char kNewPage[] =
    "<img src=\"slow.gif\">\r\n<img src=\"slow.gif\">\r\n<img src=\"slow.gif\">\r\n";
// The program's own grace for an abandoned job is one second; this leaves
// room for a loaded machine.
constexpr auto kJobGrace = 3s;
constexpr auto kHang = 20s;

// Keeps the dialog from starting a browser.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  Q_INVOKABLE void Open(const QUrl&) {}
};

// The job the program runs, with every fetch sent to |port|.
ReaderJob SlowSiteJob(int port) {
  return [port](RunHost& host, const std::atomic<bool>& abandoned) {
    ReaderSettings settings;
    settings.clock = testing::Tuesday;
    settings.port = port;
    settings.abandoned = &abandoned;
    return WorkerProc(host, settings, [&abandoned](std::string* failure) {
      HttpClientOptions options;
      options.cancel = &abandoned;
      return NewHttpClient(options, failure);
    });
  };
}

// Each strip page comes a byte every 5 ms: about 150 ms a page.
void ServeSlowly(int fd, const std::atomic<bool>& stopping) {
  const std::string body = "<img src=\"/art/slow.gif\">";
  if (!FaultServer::Send(
          fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")) {
    return;
  }
  for (char c : body) {
    if (stopping || !FaultServer::Send(fd, std::string(1, c))) return;
    std::this_thread::sleep_for(5ms);
  }
}

TEST(CloseMidRunTest, ClosingAtAnyMomentEndsCleanlyAndKeepsTheOldPage) {
  UrlRecorder browser;
  std::mt19937 random(20261215);
  int keptOld = 0, finished = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    comics::testing::ScopedTempDir dir;
    WriteBytes("comic_in.htm",
               "<img src=\"AID.gif\">\r\n<img src=\"BID.gif\">\r\n"
               "<img src=\"CID.gif\">\r\n");
    WriteBytes("comics.ini",
               "URL|\r\nAID|127.0.0.1|/a|src=\"/art/\r\n"
               "BID|127.0.0.1|/b|src=\"/art/\r\nCID|127.0.0.1|/c|src=\"/art/\r\n");
    WriteBytes("comic_out.htm", kOldPage);
    FaultServer server(ServeSlowly);

    CReaderDialog dialog(SlowSiteJob(server.port()));
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&dialog] { dialog.close(); });
    closer.start(static_cast<int>(random() % 600));
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&] {
      hung = true;
      dialog.reject();
    });
    watchdog.start(std::chrono::milliseconds(kHang));
    dialog.Run();
    ASSERT_FALSE(hung);
    ASSERT_TRUE(dialog.WaitForJob(kJobGrace).has_value()) << "the job went on after the close";

    const std::string page = ReadBytes("comic_out.htm");
    if (page == kOldPage) {
      ++keptOld;
    } else {
      EXPECT_EQ(page, kNewPage);
      ++finished;
    }
  }
  // Closes landed both during runs and after them.
  EXPECT_GT(keptOld, 0);
  RecordProperty("keptOld", keptOld);
  RecordProperty("finished", finished);
}

}  // namespace
}  // namespace funnex

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "close_mid_run_test.moc"
