#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "reader/core/run_host.h"

namespace funnex {

// The run's platform on Win32. Lines go into the message list by a sent
// (synchronous) LB_INSERTSTRING; boxes are MessageBoxA with no owner, shown by
// the worker thread itself; documents and programs go to ShellExecuteA. Once
// Abandon() has been called the host answers by itself: a line is dropped, a
// box counts as OK or No, nothing is opened or started.
class Win32RunHost final : public RunHost {
 public:
  // |messageList| is the dialog's list box, which the worker may reach until
  // Abandon() is called.
  explicit Win32RunHost(HWND messageList) : messageList_(messageList) {}
  Win32RunHost(const Win32RunHost&) = delete;
  Win32RunHost& operator=(const Win32RunHost&) = delete;

  // RunHost; worker thread only.
  void InsertLine(const std::string& line) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void OpenDocument(const std::string& fileName) override;
  void StartProgram(const std::string& fileName) override;

  // Main thread: the dialog is ending; the run is abandoned.
  void Abandon() { abandoned_ = true; }

  // True once Abandon() has been called. The job hands it to its HTTP client
  // so that fetches under way stop too.
  const std::atomic<bool>& abandoned() const { return abandoned_; }

 private:
  const HWND messageList_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace funnex
