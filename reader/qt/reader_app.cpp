#include "reader/qt/reader_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "reader/core/worker.h"
#include "reader/qt/reader_dialog.h"
#include "web/http_client.h"

namespace funnex {
namespace {

// How long a job abandoned by the user may take to return before the
// program ends without it.
constexpr std::chrono::seconds kAbandonedJobGrace{1};

ReaderJob RealJob(const ReaderSettings& settings) {
  return [settings](RunHost& host, const std::atomic<bool>& abandoned) {
    ReaderSettings run = settings;
    run.abandoned = &abandoned;
    return WorkerProc(host, run, [&abandoned](std::string* failure) {
      HttpClientOptions options;
      options.cancel = &abandoned;
      return NewHttpClient(options, failure);
    });
  };
}

}  // namespace

int CReaderApp::Run(int& argc, char** argv, const ReaderSettings& settings) {
  QApplication app(argc, argv);
  CReaderDialog dialog(RealJob(settings));
  dialog.Run();
  std::optional<WorkerResult> result = dialog.WaitForJob(kAbandonedJobGrace);
  if (!result) {
    // The job still runs and may touch what is about to be destroyed:
    // end here, without running destructors or exit handlers.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return result->exitStatus;
}

}  // namespace funnex
