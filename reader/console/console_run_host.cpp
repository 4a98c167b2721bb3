#include "reader/console/console_run_host.h"

#include <filesystem>

#include "reader/core/worker.h"

namespace funnex {
namespace {

void PutLine(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

void ConsoleRunHost::InsertLine(const std::string& line) { PutLine(out_, line); }

void ConsoleRunHost::ShowMessage(const std::string& caption, const std::string& text) {
  PutLine(err_, caption + ": " + text);
}

bool ConsoleRunHost::AskYesNo(const std::string& caption, const std::string& text) {
  PutLine(err_, caption + ": " + text);
  return false;
}

void ConsoleRunHost::OpenUnwrittenPage(const std::string&) {}

void ConsoleRunHost::ExplainFailure(const std::string& line) { PutLine(err_, line); }

void ConsoleRunHost::OpenDocument(const std::string& fileName) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(fileName, ec);
  PutLine(out_, ec ? fileName : path.string());
}

// The run asks for the updater when the update check found newer releases.
// Without a display nobody could watch it, so it is never started; the line
// tells a cron user what the page's update notice says.
void ConsoleRunHost::StartProgram(const std::string& fileName) {
  PutLine(out_, "New updates are available.  Run " + fileName +
                    " to get them, then run Pikora to incorporate them.");
}

int RunConsole(const ReaderSettings& settings) {
  ConsoleRunHost host(stdout, stderr);
  WorkerResult result = WorkerProc(host, settings, [](std::string* failure) {
    return NewHttpClient(HttpClientOptions{}, failure);
  });
  if (result.exitStatus != 0) return result.exitStatus;
  return result.outputWritten ? 0 : 1;
}

}  // namespace funnex
