#pragma once

#include <cstdio>
#include <string>

#include "reader/core/reader_settings.h"
#include "reader/core/run_host.h"

namespace funnex {

// Funnex without a window, as cron and ssh users run it: message-list lines
// go to standard output in the order the run produced them, boxes to
// standard error as "<caption>: <text>", a question counts as No, and the
// output page's absolute path is printed instead of opening a browser, when
// the run wrote it. The updater is never started; a line says that updates
// are available instead. Why a strip was not found goes to standard error.
class ConsoleRunHost final : public RunHost {
 public:
  ConsoleRunHost(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  void InsertLine(const std::string& line) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void OpenDocument(const std::string& fileName) override;
  void StartProgram(const std::string& fileName) override;
  void OpenUnwrittenPage(const std::string& fileName) override;
  void ExplainFailure(const std::string& line) override;

 private:
  std::FILE* out_;
  std::FILE* err_;
};

// One whole run in console mode. Returns the exit status: 0 when the run
// wrote comic_out.htm, 1 otherwise.
int RunConsole(const ReaderSettings& settings);

}  // namespace funnex
