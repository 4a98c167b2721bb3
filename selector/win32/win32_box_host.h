#pragma once

#include <windows.h>

#include "selector/core/box_host.h"

namespace pikora {

// Boxes as MessageBoxA. A box that asks for the dialog as its owner gets the
// dialog's window while one is set, and no owner otherwise.
class Win32BoxHost final : public BoxHost {
 public:
  void ShowBox(const Box& box) override;

  // The selection dialog's window while it is shown; null before and after.
  void SetDialog(HWND dialog) { dialog_ = dialog; }

 private:
  HWND dialog_ = nullptr;
};

}  // namespace pikora
