#pragma once

#include <windows.h>

#include <memory>

#include "common/win32/modal_dialog.h"
#include "selector/core/catalogue.h"
#include "selector/core/pager.h"
#include "selector/win32/win32_box_host.h"

namespace pikora {

// The selection dialog on template 102: 30 toggle buttons showing one page
// of the catalogue, OK, Cancel, Previous, Next and the Options menu. OK
// stores the page shown and writes comic_in.htm; Cancel, Escape and the close
// box write nothing. The dialog never saves the catalogue: its owner does,
// after the dialog.
//
// REQUIRES: |catalogue| and |boxes| outlive the dialog.
class CSelectionDialog final : public comics::ModalDialog {
 public:
  static constexpr int kTemplateId = 102;
  static constexpr int kIconId = 132;

  // Loads the icon.
  CSelectionDialog(Catalogue& catalogue, Win32BoxHost& boxes);
  ~CSelectionDialog() override;

  // Runs the dialog until OK or Cancel has ended it. Main thread only.
  void Run();

  // True once OK has failed to write comic_in.htm.
  bool pageWriteFailed() const { return pageWriteFailed_; }

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void OnInitDialog();
  // True when |command| was one of the dialog's.
  bool OnCommand(int command);
  void End(INT_PTR result);

  Catalogue& catalogue_;
  Win32BoxHost& boxes_;
  HICON icon_;
  // The slot table: the row of buttons while the window exists.
  std::unique_ptr<ButtonRow> row_;
  std::unique_ptr<Pager> pager_;
  bool pageWriteFailed_ = false;
};

}  // namespace pikora
