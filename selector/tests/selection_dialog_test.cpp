// The whole program on the real dialog, offscreen, driven by clicks.

#include "selector/qt/selection_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "recording_boxes.h"
#include "selector/core/template_page.h"
#include "selector/qt/selection_app.h"
#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::MakeReadOnly;
using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

// Finds a button by its object name, "button" plus the id. A missing one is recorded as a failure
// that names the id.
QPushButton* Button(CSelectionDialog& dialog, int id) {
  QPushButton* button = dialog.findChild<QPushButton*>("button" + QString::number(id));
  EXPECT_NE(button, nullptr) << id;
  return button;
}

// Triggers the action named "command" plus the id, as choosing it from the menu would.
void Command(CSelectionDialog& dialog, int id) {
  dialog.findChild<QAction*>("command" + QString::number(id))->trigger();
}

// "Strip 00|<00>|N" and so on, CR LF, the strips in |selected| flagged "Y".
std::string CatalogueBytes(int count, std::initializer_list<int> selected = {}) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // Pads to two digits: 7 gives "Strip 07|<07>|N" plus CR LF.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    const bool on = std::find(selected.begin(), selected.end(), i) != selected.end();
    bytes += "Strip " + n + "|<" + n + ">|" + (on ? "Y" : "N") + "\r\n";
  }
  return bytes;
}

// The whole comic_in.htm expected after OK: a fixed head, the credit line, then |lines| and the
// closing tags, all with CR LF.
std::string Page(const std::string& lines) {
  return "<html><head><title>Comics</title></head><body>\r\n\r\n" + CreditLine() + "\r\n\r\n" +
         lines + "</body></html>\r\n\r\n";
}

class SelectionDialogTest : public ::testing::Test {
 protected:
  // Runs Pikora; |user| acts on the dialog once it is shown. A dialog that
  // |user| leaves open is cancelled.
  int RunPikora(std::function<void(CSelectionDialog&)> user) {
    // A zero-delay timer runs only once an event loop spins. The tests expect that loop to be the
    // dialog's, so the dialog is visible by then.
    QTimer::singleShot(0, qApp, [this, user] {
      CSelectionDialog* dialog = nullptr;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<CSelectionDialog*>(widget); d && d->isVisible()) dialog = d;
      }
      ASSERT_NE(dialog, nullptr);
      shown_ = true;
      // Boxes counted here were shown before the dialog. Tests compare this count with the total
      // to tell them from boxes shown after it.
      boxesBeforeDialog_ = boxes_.boxes.size();
      user(*dialog);
      // Rejecting, as Cancel does, lets Exec return even when |user| leaves the dialog open.
      if (dialog->isVisible()) dialog->reject();
    });
    // Exec's result is the exit status the tests check: 0 when OK ran cleanly, 1 when a file
    // couldn't be read or written.
    return CSelectionApp::Exec(boxes_);
  }

  ScopedTempDir dir_;
  RecordingBoxes boxes_;
  bool shown_ = false;
  size_t boxesBeforeDialog_ = 0;
};

TEST_F(SelectionDialogTest, WindowFollowsTheTemplate) {
  WriteBytes("Pikora.ini", CatalogueBytes(3));
  RunPikora([](CSelectionDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Pikora");
    const QList<QSize> iconSizes = dialog.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(32, 32)) && iconSizes.contains(QSize(16, 16)));
    // Neither minimize nor maximize may appear in the title bar.
    EXPECT_FALSE(dialog.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Button(dialog, kOkId)->isDefault());
    EXPECT_FALSE(Button(dialog, kPreviousId)->isEnabled());
    // Three strips fit one page of 30, so both paging buttons start off.
    EXPECT_FALSE(Button(dialog, kNextId)->isEnabled());
    EXPECT_EQ(Button(dialog, kToggleIds[2])->text(), "Strip 02");
    // Tab order: OK, Cancel, the first toggle, Previous, Next, the other toggles.
    std::vector<int> want = {kOkId, kCancelId, 1001, kPreviousId, kNextId};
    want.insert(want.end(), std::begin(kToggleIds) + 1, std::end(kToggleIds));
    QWidget* widget = Button(dialog, kOkId);
    for (int id : want) {
      ASSERT_EQ(widget->objectName(), "button" + QString::number(id));
      // Steps past widgets without tab focus until the next tab stop, so only the buttons' order
      // is checked.
      do widget = widget->nextInFocusChain();
      while (!(widget->focusPolicy() & Qt::TabFocus));
    }
    // Three columns of ten, the slots running down each column.
    for (int slot = 0; slot < kPageSize; ++slot) {
      QPushButton* toggle = Button(dialog, kToggleIds[slot]);
      EXPECT_TRUE(toggle->isCheckable());
      // slot - slot % 10 is the column's top slot: slot 23 looks at slot 20.
      const QPoint first = Button(dialog, kToggleIds[slot - slot % 10])->pos();
      EXPECT_EQ(toggle->x(), first.x()) << slot;
      if (slot % 10 > 0) {
        EXPECT_GT(toggle->y(), Button(dialog, kToggleIds[slot - 1])->y());
      }
      if (slot >= 10) {
        EXPECT_GT(toggle->x(), Button(dialog, kToggleIds[slot - 10])->x());
      }
    }
    const struct {
      int id;
      const char* text;
      const char* prompt;
    } commands[] = {
        {kSelectAllCommand, "&Select All Comics",
         "Select Every comic available - makes loading very slow, though!"},
        {kUnselectAllCommand, "&Unselect All Comics", "Unselect every comic"},
        {kSortCommand, "&Alphabetically Sort Comics", "Sort all comics in alphabetical order. "},
    };
    // Each of the three commands is checked for its exact text, with & marking its shortcut
    // letter, and for its status tip.
    for (const auto& c : commands) {
      auto* action = dialog.findChild<QAction*>("command" + QString::number(c.id));
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->text(), c.text);
      EXPECT_EQ(action->statusTip(), c.prompt);
    }
  });
}

TEST_F(SelectionDialogTest, OkWritesThePageAndSavesTheCatalogue) {
  WriteBytes("Pikora.ini", CatalogueBytes(35, {1, 31}));
  const int status = RunPikora([](CSelectionDialog& dialog) {
    // Clicking Strip 02 selects it only on its button; Next then stores it into the catalogue.
    Button(dialog, kToggleIds[2])->click();  // select Strip 02
    Button(dialog, kNextId)->click();
    EXPECT_EQ(Button(dialog, kToggleIds[0])->text(), "Strip 30");
    EXPECT_TRUE(Button(dialog, kToggleIds[1])->isChecked());
    Button(dialog, kToggleIds[1])->click();   // unselect Strip 31
    // Page two holds Strips 30 to 34 in slots 0 to 4, so slot 10 is blank and its click changes
    // nothing.
    Button(dialog, kToggleIds[10])->click();  // a blank button
    Button(dialog, kOkId)->click();
  });
  EXPECT_EQ(status, 0);
  // The page lists the html lines of the selected strips in catalogue order. Strip 31 is absent
  // because its unselected button was stored at OK.
  EXPECT_EQ(ReadBytes("comic_in.htm"), Page("<01>\r\n<02>\r\n"));
  EXPECT_EQ(ReadBytes("Pikora.ini"), CatalogueBytes(35, {1, 2}));
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(SelectionDialogTest, SortThenOkListsStripsByName) {
  // Unsorted on purpose: sorted as bytes, the order becomes A, B, a, b.
  WriteBytes("Pikora.ini", "b|<b>|Y\r\nB|<B>|N\r\na|<a>|Y\r\nA|<A>|N\r\n");
  RunPikora([](CSelectionDialog& dialog) {
    Button(dialog, kToggleIds[1])->click();  // select B, not yet stored
    Command(dialog, kSortCommand);
    EXPECT_EQ(Button(dialog, kToggleIds[0])->text(), "A");
    // B's unstored click was stored before the sort and moved with it to slot 1.
    EXPECT_TRUE(Button(dialog, kToggleIds[1])->isChecked());
    Button(dialog, kOkId)->click();
  });
  EXPECT_EQ(ReadBytes("comic_in.htm"), Page("<B>\r\n<a>\r\n<b>\r\n"));
  EXPECT_EQ(ReadBytes("Pikora.ini"), "A|<A>|N\r\nB|<B>|Y\r\na|<a>|Y\r\nb|<b>|Y\r\n");
}

// Cancel, Escape and the close box write no page but save what the
// catalogue holds: the merged update and the flags stored at page changes
// and by Select All.
TEST_F(SelectionDialogTest, EndingWithoutOkStillSavesTheCatalogue) {
  // Cancel, Escape and the close box, each run on fresh files below.
  const std::vector<std::function<void(CSelectionDialog&)>> endings = {
      [](CSelectionDialog& d) { Button(d, kCancelId)->click(); },
      [](CSelectionDialog& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
      },
      [](CSelectionDialog& d) { d.close(); },
  };
  for (size_t i = 0; i < endings.size(); ++i) {
    // A new temp dir each time, so every ending starts from the same three files.
    ScopedTempDir dir;
    boxes_.boxes.clear();
    WriteBytes("Pikora.ini", CatalogueBytes(40, {0}));
    // The update repeats the 40 known strips unselected and adds five, the last one selected. The
    // saved catalogue keeps strip 0's flag, so known strips keep their own flags.
    WriteBytes("update.txt", CatalogueBytes(45, {44}));
    WriteBytes("comic_in.htm", "old page");
    RunPikora([&](CSelectionDialog& dialog) {
      EXPECT_FALSE(dialog.isHidden());
      // Slot 3 is on page one and is stored when Next moves on. Slot 0 of page two is clicked but
      // never stored.
      Button(dialog, kToggleIds[3])->click();  // stored by Next
      Button(dialog, kNextId)->click();
      Button(dialog, kToggleIds[0])->click();  // lost
      endings[i](dialog);
      EXPECT_FALSE(dialog.isVisible()) << i;
    });
    // Exactly one box appears before the dialog when update.txt is merged.
    EXPECT_EQ(boxesBeforeDialog_, 1u) << i;
    EXPECT_EQ(ReadBytes("comic_in.htm"), "old page") << i;
    EXPECT_EQ(ReadBytes("Pikora.ini"), CatalogueBytes(45, {0, 3, 44})) << i;
    // update.txt is gone once it has been merged into the catalogue.
    EXPECT_FALSE(std::filesystem::exists("update.txt")) << i;
  }
}

TEST_F(SelectionDialogTest, SelectAllThenCancelSelectsEveryStrip) {
  WriteBytes("Pikora.ini", CatalogueBytes(31));
  RunPikora([](CSelectionDialog& dialog) {
    // Select All sets every entry's flag at once, so Cancel saves all 31 as selected though no
    // page change stored them. ReadBytes gives "<missing>" for the page, which is never written.
    Command(dialog, kSelectAllCommand);
    Button(dialog, kCancelId)->click();
  });
  EXPECT_EQ(ReadBytes("Pikora.ini"),
            CatalogueBytes(31, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(ReadBytes("comic_in.htm"), "<missing>");
}

TEST_F(SelectionDialogTest, ReadOnlyPageGivesItsBoxAndTheCatalogueIsSaved) {
  WriteBytes("Pikora.ini", CatalogueBytes(2, {0}));
  WriteBytes("comic_in.htm", "old page");
  // OK can't write the read-only page. The dialog owns the error box, the exit status is 1, and
  // the catalogue is still saved with strip 1 selected.
  MakeReadOnly("comic_in.htm");
  EXPECT_EQ(RunPikora([](CSelectionDialog& dialog) {
              Button(dialog, kToggleIds[1])->click();
              Button(dialog, kOkId)->click();
            }),
            1);
  const std::vector<Box> want = {
      {BoxIcon::kNone, "Error",
       "Can't open HTML output file\n\n" +
           (std::filesystem::current_path() / "comic_in.htm").string() + ": Permission denied",
       BoxOwner::kDialog}};
  EXPECT_EQ(boxes_.boxes, want);
  EXPECT_EQ(ReadBytes("comic_in.htm"), "old page");
  EXPECT_EQ(ReadBytes("Pikora.ini"), CatalogueBytes(2, {0, 1}));
}

TEST_F(SelectionDialogTest, ReadOnlyCatalogueGivesItsBoxAfterTheDialog) {
  WriteBytes("Pikora.ini", CatalogueBytes(2, {0}));
  MakeReadOnly("Pikora.ini");
  // With the catalogue read-only, OK still writes the page. The error box comes after the dialog,
  // and the file keeps its old bytes.
  EXPECT_EQ(RunPikora([](CSelectionDialog& dialog) { Button(dialog, kOkId)->click(); }), 1);
  const std::vector<Box> want = {
      {BoxIcon::kError, "Error Message",
       "Can't open ini file to keep your changes!\n\n" +
           (std::filesystem::current_path() / "Pikora.ini").string() + ": Permission denied"}};
  EXPECT_EQ(boxes_.boxes, want);
  EXPECT_EQ(boxesBeforeDialog_, 0u);
  EXPECT_EQ(ReadBytes("comic_in.htm"), Page("<00>\r\n"));
  EXPECT_EQ(ReadBytes("Pikora.ini"), CatalogueBytes(2, {0}));
}

// An empty catalogue is named before the dialog, and OK keeps the page of
// the strips chosen before.
TEST_F(SelectionDialogTest, EmptyCatalogueIsNamedAndOkKeepsThePage) {
  // An empty catalogue still opens the dialog, after a box naming the file. With nothing selected,
  // OK leaves the old page as it was and exits 0.
  WriteBytes("Pikora.ini", "");
  WriteBytes("comic_in.htm", Page("<00>\r\n<01>\r\n"));
  EXPECT_EQ(RunPikora([](CSelectionDialog& dialog) {
              EXPECT_EQ(Button(dialog, kToggleIds[0])->text(), "");
              Button(dialog, kOkId)->click();
            }),
            0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxesBeforeDialog_, 1u);
  EXPECT_NE(boxes_.boxes[0].text.find("No strip could be read from " +
                                      (std::filesystem::current_path() / "Pikora.ini").string()),
            std::string::npos)
      << boxes_.boxes[0].text;
  EXPECT_EQ(ReadBytes("comic_in.htm"), Page("<00>\r\n<01>\r\n"));
  EXPECT_EQ(ReadBytes("Pikora.ini"), "");
}

// A name too long for its button is cut at its end, never at its start, and
// the whole name is the tool tip; a chosen strip's button looks chosen.
TEST_F(SelectionDialogTest, LongNamesAreElidedAndChosenStripsStandOut) {
  WriteBytes("Pikora.ini",
             "Saturday Morning Breakfast Cereal Extended Edition|<a>|Y\r\nxkcd|<b>|N\r\n");
  RunPikora([](CSelectionDialog& dialog) {
    QPushButton* longName = Button(dialog, kToggleIds[0]);
    const QString text = longName->text();
    EXPECT_TRUE(text.startsWith("Saturday")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QChar(0x2026))) << text.toStdString();
    // The cut text fits the button's width in its own font.
    EXPECT_LE(longName->fontMetrics().horizontalAdvance(text), longName->width());
    EXPECT_TRUE(longName->toolTip().contains("Saturday Morning Breakfast Cereal Extended Edition"));
    QPushButton* shortName = Button(dialog, kToggleIds[1]);
    EXPECT_EQ(shortName->text(), "xkcd");
    EXPECT_TRUE(shortName->toolTip().isEmpty());

    // Rendered, the chosen button's face is in the highlight colour and the
    // other's is not.
    const QColor highlight = dialog.palette().color(QPalette::Highlight);
    auto centre = [](QPushButton* button) {
      // Three pixels in from the left at half height lands on the button's face rather than its
      // text.
      return button->grab().toImage().pixelColor(3, button->height() / 2);
    };
    EXPECT_EQ(centre(longName), highlight);
    EXPECT_NE(centre(shortName), highlight);
  });
}

// Exec is called without RunPikora, since no dialog is expected to open. The update is left
// unmerged and no file is made.
TEST_F(SelectionDialogTest, MissingCatalogueShowsNoDialog) {
  WriteBytes("update.txt", CatalogueBytes(2));
  EXPECT_EQ(CSelectionApp::Exec(boxes_), 1);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Error Message");
  EXPECT_EQ(ReadBytes("update.txt"), CatalogueBytes(2));
  EXPECT_EQ(ReadBytes("Pikora.ini"), "<missing>");
  EXPECT_EQ(ReadBytes("comic_in.htm"), "<missing>");
}

}  // namespace
}  // namespace pikora

int main(int argc, char** argv) {
  // The offscreen platform is set before QApplication is built, so no display is needed.
  // InitGoogleTest runs first to take its own flags out of argv.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
