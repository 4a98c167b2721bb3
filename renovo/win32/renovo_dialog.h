#pragma once

#include <windows.h>

#include <functional>
#include <thread>

#include "common/win32/modal_dialog.h"
#include "renovo/core/reporter.h"

namespace renovo {

// Renovo's dialog on template 101: its lines in a list, newest at the
// bottom, and a Close button that is enabled once the update has ended.
// Window initialisation starts the update on a thread of its own; the
// dialog can't be ended before that thread is done with it.
class RenovoDialog final : public comics::ModalDialog {
 public:
  static constexpr int kTemplateId = 101;
  static constexpr int kLineListId = 1001;
  static constexpr int kIconId = 131;

  // A run of the update that reports through |reporter| and returns the
  // exit status.
  using UpdateRun = std::function<int(Reporter& reporter)>;

  explicit RenovoDialog(UpdateRun run);
  ~RenovoDialog() override;

  // Runs the dialog until the user has closed it, and returns the update's
  // exit status. Main thread only.
  int Run();

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  static constexpr UINT kUpdateEnded = WM_APP + 1;

  void OnInitDialog();
  void OnUpdateEnded(int status);

  UpdateRun run_;
  HICON icon_;
  std::thread worker_;
  bool ended_ = false;
  int status_ = 1;
};

}  // namespace renovo
