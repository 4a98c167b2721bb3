#include "reader/win32/reader_dialog.h"

#include "reader/core/worker_thread.h"
#include "reader/win32/win32_run_host.h"

namespace funnex {

CReaderDialog::CReaderDialog(ReaderJob job)
    : job_(std::move(job)),
      icon_(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconId))) {}

CReaderDialog::~CReaderDialog() {
  if (host_ != nullptr) host_->Abandon();
}

void CReaderDialog::Run() { RunModal(kTemplateId); }

std::optional<WorkerResult> CReaderDialog::WaitForJob(std::chrono::milliseconds timeout) {
  if (worker_ == nullptr) return std::nullopt;
  return worker_->Wait(timeout);
}

void CReaderDialog::OnInitDialog() {
  SetIcons(icon_);
  host_ = std::make_shared<Win32RunHost>(GetDlgItem(window(), kMessageListId));
  const HWND dialog = window();
  worker_ = std::make_unique<WorkerThread>([host = host_, job = job_, dialog] {
    WorkerResult result = job(*host, host->abandoned());
    // Sent, so the modal run has ended when this returns; a dialog the user
    // closed already is no window any more and answers at once.
    if (!host->abandoned()) SendMessageA(dialog, WM_CLOSE, 0, 0);
    return result;
  });
}

void CReaderDialog::End(INT_PTR result) {
  host_->Abandon();
  EndDialog(window(), result);
}

bool CReaderDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;  // the platform sets the default focus
      return true;
    case WM_CLOSE:
      End(IDCANCEL);
      return true;
    case WM_COMMAND:
      // Enter (OK) and Escape (Cancel) end the dialog, as the close box does.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        End(LOWORD(wParam));
        return true;
      }
      return false;
    case WM_PAINT:
      return PaintMinimisedIcon(icon_);
    case WM_QUERYDRAGICON:
      *result = reinterpret_cast<INT_PTR>(icon_);
      return true;
    case WM_HELP:
      ShowHelp(kTemplateId);
      *result = TRUE;
      return true;
    default:
      return false;
  }
}

}  // namespace funnex
