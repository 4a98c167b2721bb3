// A user picks strips in Pikora's dialog and presses OK; Funnex, run on the
// template page that Pikora wrote, produces the day's page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "process_runner.h"
#include "selector/qt/selection_app.h"
#include "selector/qt/selection_dialog.h"
#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// Fails the test on any box, so an error reported while loading, writing or saving cannot pass
// unseen.
class NoBoxes final : public pikora::BoxHost {
 public:
  void ShowBox(const pikora::Box& box) override {
    ADD_FAILURE() << box.caption << ": " << box.text;
  }
};

// Finds a dialog button by the object name "button" followed by its numeric id; yields null when
// no such child exists.
QPushButton* Button(QWidget& dialog, int id) {
  return dialog.findChild<QPushButton*>("button" + QString::number(id));
}

TEST(ChainTest, PikoraSelectionBecomesFunnexPage) {
  comics::testing::ScopedTempDir dir;
  // 35 strips named in reverse order; the last one starts selected.
  std::string catalogue;
  // Strip 34 comes first and Strip 00 last, so Sort has an order to change. Page two starts at
  // entry 30, Strip 04, so its third slot holds Strip 02.
  for (int i = 34; i >= 0; --i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    catalogue += "Strip " + n + "|<p>strip " + n + " for DAY</p>|" + (i == 0 ? "Y" : "N") + "\r\n";
  }
  WriteBytes("Pikora.ini", catalogue);
  WriteBytes("comics.ini", "DAY|1|%Y-%m-%d\r\nURL|\r\n");

  // Queued on the event loop so it runs once Exec has shown the dialog, then drives the visible
  // dialog as a user would.
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<pikora::CSelectionDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      Button(*dialog, pikora::kNextId)->click();
      Button(*dialog, pikora::kToggleIds[2])->click();  // Strip 02, on page two
      dialog->findChild<QAction*>("command" + QString::number(pikora::kSortCommand))->trigger();
      // After sorting, page two starts with Strip 30.
      Button(*dialog, pikora::kToggleIds[0])->click();  // Strip 30, now first on page two
      Button(*dialog, pikora::kOkId)->click();
    }
  });
  NoBoxes boxes;
  ASSERT_EQ(pikora::CSelectionApp::Exec(boxes), 0);

  // Funnex runs in the temp directory on the comic_in.htm just written, in UTC under a faked
  // clock, so the dates in its output are fixed.
  funnex::testing::ProcessResult run = funnex::testing::RunWithoutDisplay(
      dir.path(), "TZ=UTC", std::string("faketime '2026-12-15 12:00:00' '") + FUNNEX_BINARY + "'");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string page = ReadBytes("comic_out.htm");
  // The three selected strips appear in sorted order: 00 from the file, 02 and 30 from the clicks.
  // Each has DAY replaced by the day before the faked run date, with CRLF endings.
  EXPECT_NE(page.find("<p>strip 00 for 2026-12-14</p>\r\n"
                      "<p>strip 02 for 2026-12-14</p>\r\n"
                      "<p>strip 30 for 2026-12-14</p>\r\n"
                      "</body></html>\r\n\r\n"),
            std::string::npos)
      << page;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, so the dialog can be shown and clicked without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
