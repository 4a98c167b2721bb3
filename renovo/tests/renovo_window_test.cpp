// Renovo's window, offscreen: its lines arrive in order, it can't be closed
// while the update runs, and it hands on the update's exit status.

#include "renovo/qt/renovo_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <future>

namespace renovo {
namespace {

// Returns the first visible RenovoWindow among the top-level widgets, or null while none is shown
// yet, so the poll just waits for the next tick.
RenovoWindow* FindWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<RenovoWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

TEST(RenovoWindowTest, ClosesOnlyAfterTheUpdateAndReturnsItsStatus) {
  std::promise<void> checked;
  std::shared_future<void> release = checked.get_future().share();
  // The run reports two lines, then blocks until the poll has tried to close the window, so that
  // attempt surely falls while the run is still going; its 1 is the status RunInWindow must hand
  // back.
  const UpdateRun run = [release](Reporter& reporter) {
    reporter.Line("Asking the server.");
    reporter.Failure("The update server answered 500.");
    release.wait();  // until the test has tried to close the window
    return 1;
  };

  std::vector<QString> lines;
  bool closeWasEnabled = true;
  bool stayedOpen = false;
  int stage = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    RenovoWindow* window = FindWindow();
    if (window == nullptr) return;
    auto* list = window->findChild<QListWidget*>("lines");
    auto* close = window->findChild<QPushButton*>("close");
    // Stage 0 waits for both lines, records them and the Close button's state, tries to close,
    // then frees the run; stage 1 clicks Close once the button is enabled.
    if (stage == 0 && list->count() == 2) {
      for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
      closeWasEnabled = close->isEnabled();
      window->close();
      stayedOpen = window->isVisible();
      checked.set_value();
      stage = 1;
    } else if (stage == 1 && close->isEnabled()) {
      close->click();
      stage = 2;
    }
  });
  // Every 10 ms, served by the event loop that RunInWindow runs.
  poll.start(10);

  EXPECT_EQ(RunInWindow(run), 1);
  EXPECT_EQ(lines, (std::vector<QString>{"Asking the server.", "The update server answered 500."}));
  EXPECT_FALSE(closeWasEnabled);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(stage, 2);
}

}  // namespace
}  // namespace renovo

int main(int argc, char** argv) {
  // Set before QApplication is built, so it picks the offscreen platform and needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
