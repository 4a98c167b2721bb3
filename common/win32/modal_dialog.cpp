/*
 * Runs a dialog template modally and routes its messages to the object's virtual HandleMessage.
 * RunModal passes the object as the creation parameter, and StaticProc keeps it in the window's
 * DWLP_USER slot from WM_INITDIALOG on. Each handled result is returned the way the dialog manager
 * expects. The icon and help helpers act on the stored window handle, which is set only while the
 * dialog runs.
 */
#include "common/win32/modal_dialog.h"

#include <string>

namespace comics {
namespace {

// Help topics of dialog templates are numbered from here, as in MFC.
constexpr DWORD kDialogHelpBase = 0x20000;

}  // namespace

INT_PTR ModalDialog::RunModal(int templateId) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr,
                         &ModalDialog::StaticProc, reinterpret_cast<LPARAM>(this));
}

// The object arrives with WM_INITDIALOG and is kept in the window's
// DWLP_USER slot; messages before it are left to the default handling.
INT_PTR CALLBACK ModalDialog::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ModalDialog* self;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<ModalDialog*>(lParam);
    self->window_ = window;
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  if (self == nullptr) return FALSE;
  if (message == WM_INITDIALOG) self->CentreInWorkArea();
  INT_PTR result = FALSE;
  const bool handled = self->HandleMessage(message, wParam, lParam, &result);
  // WM_NCDESTROY is the last message a window gets, so window_ is cleared here and window() is
  // null again once RunModal returns.
  if (message == WM_NCDESTROY) self->window_ = nullptr;
  if (!handled) return FALSE;
  // Most messages return their value through DWLP_MSGRESULT; these return
  // it from the procedure itself.
  switch (message) {
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return result;
    default:
      SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

void ModalDialog::CentreInWorkArea() {
  RECT work, frame;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(window_, &frame)) {
    return;
  }
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // For example, a work area 1920 wide at left 0 and a frame 400 wide give x = (1920 - 400) / 2 =
  // 760.
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ModalDialog::SetIcons(HICON icon) {
  SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool ModalDialog::PaintMinimisedIcon(HICON icon) {
  if (!IsIconic(window_)) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SendMessageA(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  // The + 1 rounds the halved margin up: a client area 33 wide and an icon 32 wide give (33 - 32 +
  // 1) / 2 = 1.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon);
  EndPaint(window_, &paint);
  return true;
}

void ModalDialog::ShowHelp(int templateId) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string helpFile(path, length);
  const size_t dot = helpFile.find_last_of('.');
  const size_t slash = helpFile.find_last_of("\\/");
  // A dot counts only after the last slash, so a dot in a folder name such as "C:\My.Apps\reader"
  // leaves the name whole and ".HLP" is appended to it.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    helpFile.erase(dot);
  }
  helpFile += ".HLP";
  WinHelpA(window_, helpFile.c_str(), HELP_CONTEXT, kDialogHelpBase + templateId);
}

}  // namespace comics
