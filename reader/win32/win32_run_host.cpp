#include "reader/win32/win32_run_host.h"

#include <shellapi.h>

namespace funnex {

void Win32RunHost::InsertLine(const std::string& line) {
  if (abandoned_) return;
  // Sent, not posted: returns once the dialog's thread has inserted the
  // line, so the lines stand in the order the run made them. A list that is
  // gone answers at once.
  SendMessageA(messageList_, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void Win32RunHost::ShowMessage(const std::string& caption, const std::string& text) {
  if (abandoned_) return;
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

bool Win32RunHost::AskYesNo(const std::string& caption, const std::string& text) {
  if (abandoned_) return false;
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) ==
         IDYES;
}

void Win32RunHost::OpenDocument(const std::string& fileName) {
  if (abandoned_) return;
  ShellExecuteA(GetDesktopWindow(), "open", fileName.c_str(), nullptr, nullptr, SW_SHOW);
}

void Win32RunHost::StartProgram(const std::string& fileName) {
  if (abandoned_) return;
  ShellExecuteA(GetDesktopWindow(), nullptr, fileName.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace funnex
