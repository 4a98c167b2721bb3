#include "reader/win32/reader_app.h"

// windows.h must come before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <cstdlib>

#include "reader/core/worker.h"
#include "reader/win32/reader_dialog.h"
#include "web/http_client.h"

namespace funnex {
int CReaderApp::Run(const ReaderSettings& settings) {
  InitCommonControls();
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
