/*
 * Shows a Box as a modal QMessageBox with one OK button, maps BoxIcon onto Qt's icons, and passes
 * the caption and the text through ToDisplayUtf8.
 */
#include "selector/qt/qt_box_host.h"

#include <QApplication>
#include <QMessageBox>

#include "common/display_text.h"

namespace pikora {

namespace {

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation:
      return QMessageBox::Information;
    case BoxIcon::kError:
      return QMessageBox::Critical;
    // kNone leaves the switch and falls through to NoIcon, as any value that no case names would.
    case BoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QString Display(const std::string& bytes) {
  return QString::fromStdString(comics::ToDisplayUtf8(bytes));
}

}  // namespace

void QtBoxHost::ShowBox(const Box& box) {
  // activeModalWidget is null when no modal window is active, and the box then has no owner.
  QWidget* owner = box.owner == BoxOwner::kDialog ? QApplication::activeModalWidget() : nullptr;
  QMessageBox message(ToQtIcon(box.icon), Display(box.caption), Display(box.text), QMessageBox::Ok,
                      owner);
  message.exec();
}

}  // namespace pikora
