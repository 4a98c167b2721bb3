#pragma once

// The base of both programs' Win32 dialogs: a modal dialog from a template
// of the program's resources, whose messages reach a member function.

#include <windows.h>

namespace comics {

class ModalDialog {
 public:
  ModalDialog() = default;
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Runs the dialog on template |templateId| with no owner window until it
  // ends, and returns the result given to EndDialog. Main thread only.
  INT_PTR RunModal(int templateId);

 protected:
  // Handles one message. Returns false to leave it to the default dialog
  // handling; true after setting |*result| to what the message returns.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = 0;

  // The dialog's window while it runs, null before and after.
  HWND window() const { return window_; }

  // Makes |icon| the window's large and small icon.
  void SetIcons(HICON icon);

  // While the window is minimised, paints |icon| centred in its client area
  // and returns true; otherwise returns false and leaves painting alone.
  bool PaintMinimisedIcon(HICON icon);

  // Asks the Windows help viewer for this dialog's topic in the help file
  // named like the program with the extension .HLP. None is shipped; the
  // viewer says so.
  void ShowHelp(int templateId);

 private:
  static INT_PTR CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The templates give the position 0, 0 and no placement style: the window
  // is centred in the screen's work area when it is initialised.
  void CentreInWorkArea();

  HWND window_ = nullptr;
};

}  // namespace comics
