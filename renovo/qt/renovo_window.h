#pragma once

// Renovo's window: its lines in a list, newest at the bottom, and a Close
// button that ends the program once the update has ended.

#include <QDialog>
#include <functional>

#include "renovo/core/reporter.h"

class QListWidget;
class QPushButton;

namespace renovo {

class RenovoWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit RenovoWindow(QWidget* parent = nullptr);

  // Main thread only.
  void AddLine(const QString& text);
  // Enables Close; the window can be closed from now on.
  void SetFinished();
  bool finished() const { return finished_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QListWidget* lines_;
  QPushButton* close_;
  bool finished_ = false;
};

// A run of the update that reports through |reporter| and returns the exit
// status.
using UpdateRun = std::function<int(Reporter& reporter)>;

// Shows the window on the existing QApplication, runs |run| on a thread of
// its own, and returns its exit status once the user has closed the window,
// which can't happen before |run| has returned.
int RunInWindow(const UpdateRun& run);

}  // namespace renovo
