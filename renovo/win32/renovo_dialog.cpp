#include "renovo/win32/renovo_dialog.h"

#include <string>

namespace renovo {
namespace {

// Adds each line to the list from the update's thread. SendMessage waits
// until the dialog's thread has added it, so the lines keep their order.
class ListReporter final : public Reporter {
 public:
  explicit ListReporter(HWND list) : list_(list) {}
  void Line(const std::string& text) override { Add(text); }
  void Failure(const std::string& text) override { Add(text); }

 private:
  void Add(const std::string& text) {
    const LRESULT index = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0) SendMessageA(list_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  }

  HWND list_;
};

}  // namespace

RenovoDialog::RenovoDialog(UpdateRun run)
    : run_(std::move(run)),
      icon_(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconId))) {}

RenovoDialog::~RenovoDialog() {
  if (worker_.joinable()) worker_.join();
}

int RenovoDialog::Run() {
  RunModal(kTemplateId);
  if (worker_.joinable()) worker_.join();
  return status_;
}

void RenovoDialog::OnInitDialog() {
  SetIcons(icon_);
  EnableWindow(GetDlgItem(window(), IDOK), FALSE);
  const HWND dialog = window();
  const HWND list = GetDlgItem(dialog, kLineListId);
  worker_ = std::thread([this, dialog, list] {
    ListReporter reporter(list);
    const int status = run_(reporter);
    PostMessageA(dialog, kUpdateEnded, static_cast<WPARAM>(status), 0);
  });
}

void RenovoDialog::OnUpdateEnded(int status) {
  ended_ = true;
  status_ = status;
  const HWND close = GetDlgItem(window(), IDOK);
  EnableWindow(close, TRUE);
  SendMessageA(window(), DM_SETDEFID, IDOK, 0);
  SetFocus(close);
}

bool RenovoDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;
      return true;
    case kUpdateEnded:
      OnUpdateEnded(static_cast<int>(wParam));
      return true;
    case WM_CLOSE:
    case WM_COMMAND:
      // Close, Enter, Escape and the close box end the dialog once the
      // update has ended, and do nothing before.
      if (message == WM_COMMAND && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) {
        return false;
      }
      if (ended_) EndDialog(window(), IDOK);
      return true;
    case WM_PAINT:
      return PaintMinimisedIcon(icon_);
    case WM_QUERYDRAGICON:
      *result = reinterpret_cast<INT_PTR>(icon_);
      return true;
    default:
      return false;
  }
}

}  // namespace renovo
