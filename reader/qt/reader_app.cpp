#include "reader/qt/reader_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "reader/core/worker.h"
#include "reader/qt/reader_dialog.h"
#include "web/http_client.h"

namespace funnex {
int CReaderApp::Run(int& argc, char** argv, const ReaderSettings& settings) {
  QApplication app(argc, argv);
  CReaderDialog dialog(ProgramJob(settings, NewHttpClient));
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
