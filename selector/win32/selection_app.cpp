/*
 * Runs the program once: it loads the catalogue, shows the selection dialog over it, then saves
 * whatever the dialog left in it.
 */
#include "selector/win32/selection_app.h"

// windows.h must come before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "selector/core/catalogue_file.h"
#include "selector/win32/selection_dialog.h"
#include "selector/win32/win32_box_host.h"

namespace pikora {

int CSelectionApp::Run() {
  InitCommonControls();
  Win32BoxHost boxes;
  Catalogue catalogue;
  if (!LoadCatalogue(&catalogue, boxes)) return 1;
  bool pageWriteFailed = false;
  {
    CSelectionDialog dialog(catalogue, boxes);
    dialog.Run();
    pageWriteFailed = dialog.pageWriteFailed();
  }
  const bool saved = SaveCatalogue(catalogue, boxes);
  // Exits 0 only when saving succeeded and OK, if pressed, wrote the page; a failed load returns 1
  // before any dialog.
  return saved && !pageWriteFailed ? 0 : 1;
}

}  // namespace pikora
