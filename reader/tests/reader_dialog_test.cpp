// The progress dialog on Qt's offscreen platform: the job runs on a worker
// thread, its requests reach the widgets, and ending the dialog early
// leaves no request hanging.

#include "reader/qt/reader_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "fake_http_client.h"
#include "reader/core/worker.h"
#include "recording_host.h"
#include "test_clock.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;
using std::chrono::milliseconds;

constexpr char kDoneLine[] = "Done!  Lauching Web Browser.";

// A dialog run that does not end by itself within this time has hung.
constexpr milliseconds kHang{10000};
// Time the worker gets to return once the dialog has ended.
constexpr milliseconds kJobGrace{2000};

// Records the file URLs that the dialog hands to the desktop, so no browser
// starts during the tests.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  Q_INVOKABLE void Open(const QUrl& url) { urls.push_back(url); }
  std::vector<QUrl> urls;
};

// Runs |dialog| until it ends. Each step is called on the GUI thread, every few
// milliseconds, until it returns true; then the next one is. Returns false
// (and ends the dialog) when the run hangs.
bool RunDialog(CReaderDialog& dialog, std::vector<std::function<bool()>> steps = {}) {
  size_t next = 0;
  bool hung = false;
  QTimer stepper;
  QObject::connect(&stepper, &QTimer::timeout, [&] {
    if (next < steps.size() && steps[next]()) ++next;
  });
  stepper.start(2);
  QTimer::singleShot(kHang, &dialog, [&] {
    hung = true;
    dialog.reject();
  });
  dialog.Run();
  return !hung;
}

// The visible message box, if one is shown.
QMessageBox* ShownBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

QStringList Lines(const CReaderDialog& dialog) {
  QStringList lines;
  const QListWidget* list = dialog.findChild<QListWidget*>();
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

// Puts a template page and strip definitions for two fetched strips into the
// current directory, and the strips' pages into |web|.
void WriteDayFiles(FakeHttpClient::Shared& web) {
  WriteBytes("comic_in.htm", "<html><body>\nA: AID on DATE\nB: BID\n</body></html>\n");
  WriteBytes("comics.ini",
             "DATE|0|%Y-%m-%d\nURL|\nAID|a.example|/a/|img=\"\nBID|b.example|/b/|img=\"\n");
  web.pages["a.example/a/"] = "<img=\"a17.gif\">";
  web.pages["b.example/b/"] = "no picture here";
}

ReaderJob DayJob(std::shared_ptr<FakeHttpClient::Shared> web) {
  return [web](RunHost& host, const std::atomic<bool>&) {
    ReaderSettings settings;
    settings.clock = testing::Tuesday;
    return WorkerProc(host, settings,
                      [web](std::string*) { return std::make_unique<FakeHttpClient>(web); });
  };
}

TEST(ReaderDialogTest, WindowShowsCaptionTextAndProgramIcon) {
  CReaderDialog dialog([](RunHost&, const std::atomic<bool>&) { return WorkerResult{}; });
  EXPECT_EQ(dialog.windowTitle(), "Funnex");
  ASSERT_NE(dialog.findChild<QLabel*>(), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Funnex is generating the comics page.");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QList<QSize> sizes = dialog.windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32))) << sizes.size();
  EXPECT_TRUE(sizes.contains(QSize(16, 16))) << sizes.size();
}

// The real worker on a day's files: the dialog shows the same lines as a
// recording host does, newest first, opens the page and closes by itself.
TEST(ReaderDialogTest, RealRunListsLinesNewestFirstAndClosesByItself) {
  RecordingHost expected;
  {
    ScopedTempDir dir;
    auto web = std::make_shared<FakeHttpClient::Shared>();
    WriteDayFiles(*web);
    DayJob(web)(expected, std::atomic<bool>(false));
  }
  ASSERT_GE(expected.lines.size(), 3u);
  ASSERT_EQ(expected.lines.front(), kDoneLine);

  ScopedTempDir dir;
  auto web = std::make_shared<FakeHttpClient::Shared>();
  WriteDayFiles(*web);
  UrlRecorder browser;
  CReaderDialog dialog(DayJob(web));
  ASSERT_TRUE(RunDialog(dialog));

  QStringList want;
  for (const std::string& line : expected.lines) want << QString::fromStdString(line);
  EXPECT_EQ(Lines(dialog), want);
  std::optional<WorkerResult> result = dialog.WaitForJob(kJobGrace);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->exitStatus, 0);
  ASSERT_EQ(browser.urls.size(), 1u);
  EXPECT_EQ(browser.urls[0],
            QUrl::fromLocalFile(QString::fromStdString((dir.path() / "comic_out.htm").string())));
}

// A box blocks the worker, not the dialog: the dialog's own loop keeps
// running (no nested loop) while the box is up, and the worker goes on
// once the box is accepted.
TEST(ReaderDialogTest, NetworkFailureBoxLeavesDialogRunningAndEndsWithStatusOne) {
  CReaderDialog dialog([](RunHost& host, const std::atomic<bool>&) {
    return WorkerProc(host, ReaderSettings{}, [](std::string* failure) {
      *failure = "Network library failed to start";
      return std::unique_ptr<HttpClient>();
    });
  });
  int dialogLoopLevel = -1;
  auto boxShown = [&] {
    dialogLoopLevel = QThread::currentThread()->loopLevel();
    return ShownBox() != nullptr;
  };
  auto checkAndAccept = [&] {
    QMessageBox* box = ShownBox();
    EXPECT_EQ(QThread::currentThread()->loopLevel(), dialogLoopLevel);
    // No window is modal, so the user can answer the box and still end the dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->windowTitle(), "Error Message");
    EXPECT_TRUE(box->text().startsWith("Network library failed to start:  "));
    EXPECT_TRUE(dialog.isVisible());
    box->button(QMessageBox::Ok)->click();
    return true;
  };
  ASSERT_TRUE(RunDialog(dialog, {boxShown, checkAndAccept}));
  EXPECT_TRUE(Lines(dialog).isEmpty());
  std::optional<WorkerResult> result = dialog.WaitForJob(kJobGrace);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->exitStatus, 1);
}

TEST(ReaderDialogTest, QuestionShowsWarningAndAnswersWithTheButtonClicked) {
  const struct {
    QMessageBox::StandardButton click;
    bool answer;
  } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
  for (const auto& c : cases) {
    std::atomic<bool> answer = !c.answer;
    CReaderDialog dialog([&](RunHost& host, const std::atomic<bool>&) {
      answer = host.AskYesNo("Funnex", "Caf\xe9 \"YES\"?");
      return WorkerResult{};
    });
    ASSERT_TRUE(RunDialog(dialog, {[&] { return ShownBox() != nullptr; },
                                   [&] {
                                     QMessageBox* box = ShownBox();
                                     EXPECT_EQ(box->windowTitle(), "Funnex");
                                     EXPECT_EQ(box->text(), QString::fromUtf8("Café \"YES\"?"));
                                     EXPECT_EQ(box->icon(), QMessageBox::Warning);
                                     EXPECT_EQ(box->standardButtons(),
                                               QMessageBox::Yes | QMessageBox::No);
                                     box->button(c.click)->click();
                                     return true;
                                   }}));
    ASSERT_TRUE(dialog.WaitForJob(kJobGrace).has_value());
    EXPECT_EQ(answer, c.answer) << c.answer;
  }
}

void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// The ways a user ends the dialog early, applied to its message list, which
// holds the focus.
const struct EndEarly {
  const char* name;
  std::function<void(CReaderDialog&)> end;
} kEndings[] = {
    {"close box", [](CReaderDialog& d) { d.close(); }},
    {"Escape", [](CReaderDialog& d) { PressKey(d.findChild<QListWidget*>(), Qt::Key_Escape); }},
    {"Enter", [](CReaderDialog& d) { PressKey(d.findChild<QListWidget*>(), Qt::Key_Return); }},
};

// Ending the dialog while the worker waits on a question answers No, closes
// the box, and every later request returns without reaching the widgets.
TEST(ReaderDialogTest, EndingEarlyWhileWorkerWaitsOnBoxAnswersNo) {
  for (const EndEarly& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    std::atomic<bool> answer = true;
    std::atomic<bool> sawAbandoned = false;
    CReaderDialog dialog([&](RunHost& host, const std::atomic<bool>& abandoned) {
      host.InsertLine("before");
      answer = host.AskYesNo("Funnex", "Update?");
      sawAbandoned = abandoned.load();
      host.InsertLine("after");
      host.ShowMessage("Error", "late box");
      return WorkerResult{};
    });
    ASSERT_TRUE(RunDialog(dialog, {[&] { return ShownBox() != nullptr; },
                                   [&] {
                                     ending.end(dialog);
                                     return true;
                                   }}));
    ASSERT_TRUE(dialog.WaitForJob(kJobGrace).has_value());
    QApplication::processEvents();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(sawAbandoned);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_EQ(Lines(dialog), QStringList{"before"});
  }
}

// Ending the dialog while lines pour in: the lines shown stay newest first,
// the list stops changing, and the worker's later requests return.
TEST(ReaderDialogTest, EndingEarlyWhileWorkerInsertsStopsTheList) {
  std::atomic<bool> answer = true;
  CReaderDialog dialog([&](RunHost& host, const std::atomic<bool>& abandoned) {
    for (int i = 0; i < 1000000 && !abandoned; ++i) host.InsertLine("line " + std::to_string(i));
    host.InsertLine("late");
    answer = host.AskYesNo("Funnex", "Update?");
    return WorkerResult{};
  });
  ASSERT_TRUE(RunDialog(dialog, {[&] {
                          if (dialog.findChild<QListWidget*>()->count() < 20) return false;
                          dialog.close();
                          return true;
                        }}));
  const QStringList shown = Lines(dialog);
  ASSERT_TRUE(dialog.WaitForJob(kJobGrace).has_value());
  QApplication::processEvents();
  EXPECT_FALSE(answer);
  EXPECT_EQ(ShownBox(), nullptr);
  EXPECT_EQ(Lines(dialog), shown);
  for (int i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(shown[i], QString("line %1").arg(shown.size() - 1 - i));
  }
}

TEST(ReaderDialogTest, StartProgramRunsTheProgramInTheCurrentDirectory) {
  ScopedTempDir dir;
  WriteBytes("updater", "#!/bin/sh\ntouch started\n");
  std::filesystem::permissions("updater", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  CReaderDialog dialog([](RunHost& host, const std::atomic<bool>&) {
    host.StartProgram("updater");
    return WorkerResult{};
  });
  ASSERT_TRUE(RunDialog(dialog));
  const auto deadline = std::chrono::steady_clock::now() + kHang;
  while (!std::filesystem::exists(dir.path() / "started") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "started"));
}

}  // namespace
}  // namespace funnex

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "reader_dialog_test.moc"
