#pragma once

#include <QDialog>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "reader/core/run_host.h"
#include "reader/core/worker.h"

class QListWidget;

namespace funnex {

class QtRunHost;
class WorkerThread;

// The progress dialog: a caption, one line of text and the message list,
// newest line on top. Showing it starts the job on a worker thread; the
// dialog closes by itself when the job returns. Ending it early (close box,
// Escape, Enter) abandons the job, whose requests are then answered without
// the dialog.
class CReaderDialog final : public QDialog {
 public:
  explicit CReaderDialog(ReaderJob job);
  ~CReaderDialog() override;

  // Shows the dialog and returns its result once it has ended. Unlike
  // exec(), this blocks no other window: the worker's boxes have no owner
  // and must stay usable while the dialog runs.
  int Run();

  // The job's result, waiting at most |timeout| for it; nothing if the job
  // has not been started or is still running then.
  std::optional<WorkerResult> WaitForJob(std::chrono::milliseconds timeout);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  ReaderJob job_;
  QListWidget* messageList_;
  std::shared_ptr<QtRunHost> host_;  // shared with the worker thread
  std::unique_ptr<WorkerThread> worker_;
};

}  // namespace funnex
