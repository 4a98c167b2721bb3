#pragma once

#include <string>

namespace funnex {

// What a run of the reader asks of the platform it runs on. The Qt dialog,
// the console front end and the tests' recording fakes implement it.
//
// Every call comes from the worker thread and returns only once the request
// has been carried out (or, after the user has closed the dialog, answered by
// the platform layer itself: a line is dropped, a box counts as OK or No).
class RunHost {
 public:
  virtual ~RunHost() = default;

  // Inserts |line| at the top of the message list, so the newest line is first.
  virtual void InsertLine(const std::string& line) = 0;

  // Shows a box with no owner window and one OK button, and waits until the
  // user has closed it.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;

  // Asks a Yes/No question with the exclamation icon. True only for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;

  // Hands |fileName| (relative to the current directory) to the program the
  // user's system opens such documents with. Failures are not reported.
  virtual void OpenDocument(const std::string& fileName) = 0;

  // Called in place of OpenDocument for the output page when this run did
  // not write it. The dialog opens whatever page is there, as it always
  // has; a host without a window names no page that was not written.
  virtual void OpenUnwrittenPage(const std::string& fileName) { OpenDocument(fileName); }

  // Tells why a strip was not found, in one line such as "xkcd.com: the
  // name did not resolve". Only a host without a window shows it (on
  // standard error); the others drop it, since the dialog's lines stay as
  // they always were.
  virtual void ExplainFailure(const std::string& line) { (void)line; }

  // Starts the program |fileName| from the current directory without
  // arguments and without waiting for it. Failures are not reported.
  virtual void StartProgram(const std::string& fileName) = 0;
};

}  // namespace funnex
