// "Add a strip…" on the real dialogs, offscreen: a loopback server stands in
// for the strips' sites as Pikora's proxy; Funnex, run as a process through
// the same proxy, then shows the strip that was added.

#include "selector/qt/add_strip_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "loopback_server.h"
#include "process_runner.h"
#include "recording_boxes.h"
#include "selector/core/template_page.h"
#include "selector/qt/selection_app.h"
#include "selector/qt/selection_dialog.h"
#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

// A page with three strips, each in a place of its own, so that a rule
// reaches each: the day's, the day before's and Sunday's. Its title names
// the strip.
const char kPage[] =
    "<!DOCTYPE html><html><head><title>Roof Cat - a cat on a roof, daily</title></head><body>\n"
    "<div id=\"comic\"><img src=\"/strips/roofcat-412.png\" width=\"600\" height=\"200\" "
    "alt=\"Roof Cat 412\"></div>\n"
    "<div class=\"strip\"><img src=\"/strips/roofcat-411.png\" width=\"600\" height=\"200\" "
    "alt=\"Roof Cat 411\"></div>\n"
    "<div id=\"sunday\"><img src=\"/strips/roofcat-410.png\" width=\"600\" height=\"200\" "
    "alt=\"Roof Cat 410\"></div>\n"
    "</body></html>\n";

// A PNG of a strip: three panels in |colour|, a roof and the number |n|.
std::string StripPng(QColor colour, int n) {
  QImage image(600, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 3));
  for (int panel = 0; panel < 3; ++panel) {
    const QRect frame(10 + panel * 195, 10, 185, 180);
    painter.fillRect(frame, colour.lighter(100 + 30 * panel));
    painter.drawRect(frame);
    painter.drawLine(frame.left() + 20, 120, frame.center().x(), 60);
    painter.drawLine(frame.center().x(), 60, frame.right() - 20, 120);
  }
  QFont font = painter.font();
  font.setPixelSize(64);
  painter.setFont(font);
  painter.drawText(QRect(0, 110, 600, 80), Qt::AlignCenter, QString::number(n));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Runs the event loop until |done| or |ms| have passed; true when done.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

template <typename T>
T* Child(QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QPushButton* DialogButton(CAddStripDialog& dialog, QDialogButtonBox::StandardButton which) {
  return Child<QDialogButtonBox>(dialog, "buttons")->button(which);
}

CSelectionDialog* ShownPikora() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<CSelectionDialog*>(widget); d && d->isVisible()) return d;
  }
  return nullptr;
}

class AddStripDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every site through the loopback server; 127.0.0.1 itself is asked directly.
    Swap("http_proxy", "http://127.0.0.1:" + std::to_string(site_.port()));
    Swap("no_proxy", "127.0.0.1");
    site_.SetFor("www.roofcat.example", "/", {200, kPage});
    const QColor colours[] = {QColor(70, 130, 180), QColor(200, 120, 40), QColor(90, 160, 90)};
    for (int n = 0; n < 3; ++n) {
      site_.SetFor("www.roofcat.example", "/strips/roofcat-41" + std::to_string(2 - n) + ".png",
                   {200, StripPng(colours[n], 412 - n)});
    }
    WriteBytes("comics.ini", kRules);
    WriteBytes("Pikora.ini", kCatalogue);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void Swap(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // Runs Pikora: opens "Add a strip…" (by the button, or the menu command),
  // reads |address|, and once reading has ended hands the add dialog to
  // |user|. A dialog |user| leaves open is cancelled, and so is Pikora's
  // unless |ok|.
  int RunAdd(const std::string& address, const std::function<void(CAddStripDialog&)>& user,
             bool ok = false, bool byCommand = false) {
    QTimer::singleShot(0, qApp, [&] {
      CSelectionDialog* pikora = ShownPikora();
      ASSERT_NE(pikora, nullptr);
      if (byCommand) {
        pikora->findChild<QAction*>("command" + QString::number(kAddStripCommand))->trigger();
      } else {
        pikora->findChild<QPushButton*>("button" + QString::number(kAddStripId))->click();
      }
      auto* add = pikora->findChild<CAddStripDialog*>();
      ASSERT_NE(add, nullptr);
      EXPECT_TRUE(add->isVisible());
      Child<QLineEdit>(*add, "address")->setText(QString::fromStdString(address));
      Child<QPushButton>(*add, "read")->click();
      EXPECT_TRUE(WaitFor([add] { return !add->busy(); }));
      const QPointer<CAddStripDialog> alive(add);
      user(*add);
      if (alive && alive->isVisible()) alive->reject();
      WaitFor([&] { return alive.isNull() || !alive->isVisible(); }, 5000);
      if (ok) pikora->findChild<QPushButton*>("button" + QString::number(kOkId))->click();
      if (pikora->isVisible()) pikora->reject();
    });
    return CSelectionApp::Exec(boxes_);
  }

  static std::string Status(CAddStripDialog& add) {
    return Child<QLabel>(add, "status")->text().toStdString();
  }

  // A strip of that token is there already, so the new one gets another.
  static constexpr char kRules[] =
      "DAYLONG|0|%A, %B %#d\r\nURL|\r\nROOFCATID|www.oldroof.example|/|<img src=\"|ADDRESS\r\n";
  static constexpr char kCatalogue[] = "Old Roof|<p><img src=\"ROOFCATID\"></p>|N\r\n";

  ScopedTempDir dir_;
  funnex::testing::LoopbackServer site_;
  RecordingBoxes boxes_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The button stands beside OK, in the row of the dialog's buttons, with its
// whole text; the menu command has the same text.
TEST_F(AddStripDialogTest, ButtonStandsBesideOk) {
  QTimer::singleShot(0, qApp, [] {
    CSelectionDialog* pikora = ShownPikora();
    ASSERT_NE(pikora, nullptr);
    auto button = [pikora](int id) {
      return pikora->findChild<QPushButton*>("button" + QString::number(id));
    };
    QPushButton* add = button(kAddStripId);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Add a strip\u2026");
    EXPECT_EQ(add->y(), button(kOkId)->y());
    EXPECT_GT(add->x(), button(kOkId)->geometry().right());
    EXPECT_LT(add->geometry().right(), button(kPreviousId)->x());
    EXPECT_LE(add->fontMetrics().horizontalAdvance(add->text()), add->width());
    auto* command = pikora->findChild<QAction*>("command" + QString::number(kAddStripCommand));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "Add a strip\u2026");
    if (const char* shot = std::getenv("PIKORA_SCREENSHOT"))
      pikora->grab().save(QString(shot) + ".pikora.png");
    pikora->reject();
  });
  CSelectionApp::Exec(boxes_);
}

TEST_F(AddStripDialogTest, PickedPictureIsOnFunnexsPage) {
  const int status = RunAdd(
      "http://www.roofcat.example/",
      [](CAddStripDialog& add) {
        EXPECT_EQ(Child<QLineEdit>(add, "name")->text(), "Roof Cat");
        for (int i = 0; i < 3; ++i) {
          auto* picture = Child<QToolButton>(add, ("picture" + std::to_string(i)).c_str());
          EXPECT_TRUE(picture->isVisible()) << i;
          EXPECT_FALSE(picture->icon().isNull()) << i;
        }
        EXPECT_TRUE(Child<QToolButton>(add, "picture0")->toolTip().endsWith("roofcat-412.png"));
        EXPECT_FALSE(DialogButton(add, QDialogButtonBox::Ok)->isEnabled());
        if (const char* shot = std::getenv("PIKORA_SCREENSHOT")) add.grab().save(shot);
        Child<QToolButton>(add, "picture0")->click();
        DialogButton(add, QDialogButtonBox::Ok)->click();
        EXPECT_FALSE(add.isVisible()) << Status(add);
      },
      /*ok=*/true);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(boxes_.boxes.empty());

  const std::string html =
      "<h3><a href=\"http://www.roofcat.example/\">Roof Cat</a></h3><p><img src=\"ROOFCAT2ID\" "
      "alt=\"Roof Cat for DAYLONG\"></p>";
  EXPECT_EQ(ReadBytes("Pikora.ini"), std::string(kCatalogue) + "Roof Cat|" + html + "|Y\r\n");
  const std::string rules = ReadBytes("comics.ini");
  EXPECT_TRUE(rules.starts_with(kRules)) << rules;
  EXPECT_TRUE(rules.ends_with("\r\n")) << rules;
  EXPECT_NE(rules.find("\r\nROOFCAT2ID|www.roofcat.example|/|"), std::string::npos) << rules;
  EXPECT_EQ(ReadBytes("comic_in.htm"), "<html><head><title>Comics</title></head><body>\r\n\r\n" +
                                           CreditLine() + "\r\n\r\n" + html +
                                           "\r\n</body></html>\r\n\r\n");

  // The next day's page, by Funnex through the same proxy.
  const funnex::testing::ProcessResult run = funnex::testing::RunWithoutDisplay(
      dir_.path(),
      "TZ=UTC http_proxy=http://127.0.0.1:" + std::to_string(site_.port()) + " no_proxy=",
      "faketime '2026-12-15 12:00:00' '" FUNNEX_BINARY "'");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string page = ReadBytes("comic_out.htm");
  EXPECT_NE(page.find("<img src=\"http://www.roofcat.example/strips/roofcat-412.png\" alt=\"Roof "
                      "Cat for Tuesday, December 15\">"),
            std::string::npos)
      << page;
}

// A page that can't be had, or that has no picture a rule can reach, is said
// in the dialog, and nothing is written.
TEST_F(AddStripDialogTest, FailuresNameTheCauseAndWriteNothing) {
  site_.SetFor("www.noimage.example", "/",
               {200, "<html><body><p>No strip today.</p></body></html>"});
  const struct {
    const char* address;
    const char* status;
  } cases[] = {
      {"ftp://www.roofcat.example/",
       "\"ftp://www.roofcat.example/\" is not an http or https address."},
      {"www.roofcat.example", "\"www.roofcat.example\" is not an http or https address."},
      {"http://127.0.0.1:1/",
       "Can't read the page http://127.0.0.1:1/: the connection was refused or reset."},
      {"http://www.roofcat.example/gone",
       "Can't read the page http://www.roofcat.example/gone: nothing is there (HTTP 404)."},
      {"http://www.noimage.example/",
       "Found no picture on http://www.noimage.example/ that a rule can reach."},
  };
  for (const auto& c : cases) {
    RunAdd(
        c.address,
        [&](CAddStripDialog& add) {
          EXPECT_EQ(Status(add), c.status);
          EXPECT_FALSE(Child<QToolButton>(add, "picture0")->isVisible()) << c.address;
          DialogButton(add, QDialogButtonBox::Ok)->click();  // disabled: nothing happens
          EXPECT_TRUE(add.isVisible()) << c.address;
        },
        /*ok=*/false, /*byCommand=*/true);
    EXPECT_EQ(ReadBytes("comics.ini"), kRules) << c.address;
    EXPECT_EQ(ReadBytes("Pikora.ini"), kCatalogue) << c.address;
    EXPECT_EQ(ReadBytes("comic_in.htm"), "<missing>") << c.address;
  }
}

// A picture that can't be had is named with its cause, and its rule can
// still be taken.
TEST_F(AddStripDialogTest, PictureThatCantBeHadStillOffersItsRule) {
  site_.SetFor("www.roofcat.example", "/strips/roofcat-411.png", {404, "Not Found"});
  site_.SetFor("www.roofcat.example", "/strips/roofcat-410.png", {200, "<html>not a picture"});
  RunAdd("http://www.roofcat.example/", [](CAddStripDialog& add) {
    const struct {
      const char* picture;
      const char* text;
    } cases[] = {
        {"picture1", "2. roofcat-411.png\n(no picture: nothing is there (HTTP 404))"},
        {"picture2", "3. roofcat-410.png\n(no picture: not a PNG, JPEG, GIF or WebP picture)"},
    };
    for (const auto& c : cases) {
      auto* picture = Child<QToolButton>(add, c.picture);
      EXPECT_EQ(picture->text().toStdString(), c.text);
      EXPECT_TRUE(picture->icon().isNull()) << c.picture;
    }
    EXPECT_FALSE(Child<QToolButton>(add, "picture0")->icon().isNull());
    Child<QToolButton>(add, "picture1")->click();
    DialogButton(add, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(add.isVisible()) << Status(add);
  });
  EXPECT_NE(ReadBytes("comics.ini").find("ROOFCAT2ID|www.roofcat.example|/|class=\"strip\""),
            std::string::npos);
}

// A name the catalogue has already is refused in the dialog, which stays
// open for another.
TEST_F(AddStripDialogTest, TakenNameIsRefusedUntilChanged) {
  RunAdd("http://www.roofcat.example/", [](CAddStripDialog& add) {
    Child<QToolButton>(add, "picture1")->click();
    Child<QLineEdit>(add, "name")->setText("Old Roof");
    DialogButton(add, QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(Status(add),
              "The catalogue has a strip named \"Old Roof\" already; give this one another name.");
    EXPECT_EQ(ReadBytes("comics.ini"), kRules);
    Child<QLineEdit>(add, "name")->setText("Roof Cat Yesterday");
    DialogButton(add, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(add.isVisible());
  });
  // The page reader's line, renamed in its heading and its picture's text.
  EXPECT_NE(ReadBytes("Pikora.ini")
                .find("Roof Cat Yesterday|<h3><a href=\"http://www.roofcat.example/\">Roof Cat "
                      "Yesterday</a></h3><p><img src=\"ROOFCAT2ID\" alt=\"Roof Cat Yesterday for "
                      "DAYLONG\"></p>|Y\r\n"),
            std::string::npos)
      << ReadBytes("Pikora.ini");
  EXPECT_NE(ReadBytes("comics.ini").find("ROOFCAT2ID|www.roofcat.example|"), std::string::npos);
}

// Cancel while the page is on its way stops the fetch; the dialog closes
// once it has stopped, and the GUI thread never waits for it.
TEST_F(AddStripDialogTest, CancelStopsAFetchUnderWay) {
  // Shared with the server's thread, which may still hold it after the test.
  auto release = std::make_shared<std::atomic<bool>>(false);
  site_.OnRequest([release](const funnex::testing::LoopbackServer::Request& r) {
    if (r.host != "www.slow.example") return;
    for (int i = 0; i < 500 && !*release; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  site_.SetFor("www.slow.example", "/", {200, kPage});
  QTimer::singleShot(0, qApp, [&] {
    CSelectionDialog* pikora = ShownPikora();
    ASSERT_NE(pikora, nullptr);
    pikora->findChild<QPushButton*>("button" + QString::number(kAddStripId))->click();
    QPointer<CAddStripDialog> add = pikora->findChild<CAddStripDialog*>();
    Child<QLineEdit>(*add, "address")->setText("http://www.slow.example/");
    Child<QPushButton>(*add, "read")->click();
    EXPECT_TRUE(add->busy());
    EXPECT_TRUE(Child<QWidget>(*add, "busy")->isVisible());
    WaitFor([&] { return !site_.requests().empty(); }, 5000);
    DialogButton(*add, QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(Status(*add), "Stopping\u2026");
    EXPECT_TRUE(WaitFor([&] { return add.isNull() || !add->isVisible(); }, 5000));
    *release = true;
    pikora->reject();
  });
  CSelectionApp::Exec(boxes_);
  *release = true;
  EXPECT_EQ(ReadBytes("comics.ini"), kRules);
  EXPECT_EQ(ReadBytes("Pikora.ini"), kCatalogue);
}

}  // namespace
}  // namespace pikora
