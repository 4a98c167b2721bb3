#include "selector/qt/selection_app.h"

#include <QApplication>

#include "selector/core/catalogue_file.h"
#include "selector/qt/qt_box_host.h"
#include "selector/qt/selection_dialog.h"

namespace pikora {

int CSelectionApp::Exec(BoxHost& boxes) {
  // The program ends when the dialog does, not when its last window closes:
  // the catalogue's boxes come before and after the dialog, and closing one
  // of them must not end the dialog's event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  Catalogue catalogue;
  if (!LoadCatalogue(&catalogue, boxes)) return 1;
  bool pageWriteFailed = false;
  {
    CSelectionDialog dialog(catalogue, boxes);
    dialog.exec();
    pageWriteFailed = dialog.pageWriteFailed();
  }
  const bool saved = SaveCatalogue(catalogue, boxes);
  return saved && !pageWriteFailed ? 0 : 1;
}

int CSelectionApp::Run(int& argc, char** argv) {
  QApplication app(argc, argv);
  QtBoxHost boxes;
  return Exec(boxes);
}

}  // namespace pikora
