/*
 * Runs one reader pass: WorkerProc makes the HTTP client through the factory, generates the page
 * in a CRunContext, then opens the output page and may start the updater. ProgramJob wraps it as a
 * job that copies its settings and hands the abandoned flag to both the run and the client.
 */
#include "reader/core/worker.h"

#include <cerrno>
#include <cstring>

#include "common/comics_files.h"
#include "reader/core/run_context.h"

namespace funnex {

void ReportError(RunHost& host, const std::string& text) {
  host.ShowMessage("Error Message", text + ":  " + std::strerror(errno));
}

WorkerResult WorkerProc(RunHost& host, const ReaderSettings& settings,
                        const HttpClientFactory& newClient) {
  std::string failure;
  // Cleared first, so the text ReportError adds reflects the factory's failure rather than an
  // older call.
  errno = 0;
  std::unique_ptr<HttpClient> client = newClient(&failure);
  if (client == nullptr) {
    ReportError(host, failure);
    return {1, false};
  }
  CRunContext context(host, std::move(client), settings);
  bool startUpdater = context.GeneratePage();
  host.InsertLine("Done!  Lauching Web Browser.");
  if (context.outputWritten()) {
    host.OpenDocument(comics::kOutputPage);
  } else {
    host.OpenUnwrittenPage(comics::kOutputPage);
  }
  if (startUpdater) host.StartProgram(settings.updaterName);
  // A failed archive sets status 1 even when the page was written.
  return {context.archiveFailed() ? 1 : 0, context.outputWritten()};
}

ReaderJob ProgramJob(const ReaderSettings& settings, NewHttpClientFunction newClient) {
  return [settings, newClient](RunHost& host, const std::atomic<bool>& abandoned) {
    ReaderSettings run = settings;
    run.abandoned = &abandoned;
    return WorkerProc(host, run, [&abandoned, newClient](std::string* failure) {
      HttpClientOptions options;
      options.cancel = &abandoned;
      return newClient(options, failure);
    });
  };
}

}  // namespace funnex
