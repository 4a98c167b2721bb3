/*
 * Creates a Qt GUI application just for the call, which openUrl needs, and opens the file's
 * absolute path as a local file URL.
 */
#include "reader/qt/open_with_desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>

namespace funnex {

void OpenWithDesktop(int argc, char** argv, const std::string& fileName) {
  QGuiApplication app(argc, argv);
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(fileName))));
}

}  // namespace funnex
