#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "common/win32/modal_dialog.h"
#include "reader/core/run_host.h"
#include "reader/core/worker.h"

namespace funnex {

class Win32RunHost;
class WorkerThread;

// The progress dialog on template 102: one line of text and the message
// list, newest line on top. Its window's initialisation starts the job on a
// worker thread, which closes the dialog with WM_CLOSE when the job returns.
// Ending it early (close box, Escape, Enter) abandons the job.
class CReaderDialog final : public comics::ModalDialog {
 public:
  static constexpr int kTemplateId = 102;
  static constexpr int kMessageListId = 1003;
  static constexpr int kIconId = 131;

  // Loads the icon.
  explicit CReaderDialog(ReaderJob job);
  ~CReaderDialog() override;

  // Runs the dialog until it has ended. Main thread only.
  void Run();

  // The job's result, waiting at most |timeout| for it; nothing if the job
  // has not been started or is still running then.
  std::optional<WorkerResult> WaitForJob(std::chrono::milliseconds timeout);

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void OnInitDialog();
  void End(INT_PTR result);

  ReaderJob job_;
  HICON icon_;
  std::shared_ptr<Win32RunHost> host_;  // shared with the worker thread
  std::unique_ptr<WorkerThread> worker_;
};

}  // namespace funnex
