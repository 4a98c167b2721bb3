#pragma once

#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "reader/core/run_host.h"

class QListWidget;
class QMessageBox;
class QWidget;

namespace funnex {

// The run's platform on Qt. Every request of the worker thread is posted to
// the GUI thread and waited for there, so the worker blocks and the dialog
// does not. Once Close() has been called the host answers by itself: a line
// is dropped, a box counts as OK or No, nothing is opened or started.
class QtRunHost final : public RunHost {
 public:
  // |dialog| and its |messageList| belong to the GUI thread; the host stops
  // reaching them when Close() is called, which must happen before they go.
  QtRunHost(QWidget* dialog, QListWidget* messageList);
  QtRunHost(const QtRunHost&) = delete;
  QtRunHost& operator=(const QtRunHost&) = delete;

  // RunHost; worker thread only.
  void InsertLine(const std::string& line) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void OpenDocument(const std::string& fileName) override;
  void StartProgram(const std::string& fileName) override;

  // Worker thread: asks the GUI thread to close the dialog, without waiting.
  void RequestClose();

  // GUI thread: abandons the run. Pending and later requests are answered
  // by the host, open boxes are closed, and the widgets are not touched again.
  void Close();

  // True once Close() has been called. The job hands it to its HTTP client
  // so that fetches under way stop too.
  const std::atomic<bool>& abandoned() const { return abandoned_; }

 private:
  template <typename T>
  using Reply = std::shared_ptr<std::promise<T>>;

  // Runs |start| on the GUI thread and waits for the value it (or a box it
  // opens) sets; |whenAbandoned| once the run is abandoned.
  template <typename T>
  T Request(std::function<void(Reply<T>)> start, T whenAbandoned);

  // Queues |action| for the GUI thread unless the run is abandoned; the
  // action is skipped if the run is abandoned by the time it would run.
  bool Post(std::function<void()> action);

  // GUI thread: shows |box| with no owner, blocking no window, and hands it
  // to |onClosed| when the user closes it. Close() deletes it unanswered.
  void ShowBox(QMessageBox* box, std::function<void(QMessageBox*)> onClosed);

  std::mutex postMutex_;  // orders Post() against Close()
  std::atomic<bool> abandoned_{false};
  QWidget* const dialog_;
  QListWidget* const messageList_;
  std::vector<QPointer<QMessageBox>> boxes_;  // GUI thread only
};

}  // namespace funnex
