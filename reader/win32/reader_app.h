#pragma once

#include "reader/core/reader_settings.h"

namespace funnex {

// The application: one run of the progress dialog, then the program ends.
class CReaderApp {
 public:
  // Shows the progress dialog, runs the job on a worker thread and returns
  // the program's exit status once the dialog has gone.
  static int Run(const ReaderSettings& settings);
};

}  // namespace funnex
