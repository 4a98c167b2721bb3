#include "renovo/qt/renovo_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

namespace renovo {
namespace {

// Hands each line to the window on the main thread and waits until it is
// shown, so the lines keep their order.
class WindowReporter final : public Reporter {
 public:
  explicit WindowReporter(RenovoWindow* window) : window_(window) {}
  void Line(const std::string& text) override { Show(text); }
  void Failure(const std::string& text) override { Show(text); }

 private:
  void Show(const std::string& text) {
    const QString line = QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
    QMetaObject::invokeMethod(
        window_, [window = window_, line] { window->AddLine(line); },
        Qt::BlockingQueuedConnection);
  }

  RenovoWindow* window_;
};

}  // namespace

RenovoWindow::RenovoWindow(QWidget* parent)
    : QDialog(parent), lines_(new QListWidget(this)), close_(new QPushButton("Close", this)) {
  setWindowTitle("Renovo");
  lines_->setObjectName("lines");
  lines_->setSelectionMode(QAbstractItemView::NoSelection);
  close_->setObjectName("close");
  close_->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lines_);
  layout->addWidget(close_, 0, Qt::AlignRight);
  resize(480, 200);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void RenovoWindow::AddLine(const QString& text) {
  lines_->addItem(text);
  lines_->scrollToBottom();
}

void RenovoWindow::SetFinished() {
  finished_ = true;
  close_->setEnabled(true);
  close_->setDefault(true);
  close_->setFocus();
}

// The update runs to its end; the files are safe after a kill, but a run
// that is let finish says how it ended.
void RenovoWindow::closeEvent(QCloseEvent* event) {
  if (finished_) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

void RenovoWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !finished_) return;
  QDialog::keyPressEvent(event);
}

int RunInWindow(const UpdateRun& run) {
  RenovoWindow window;
  WindowReporter reporter(&window);
  int status = 1;
  std::thread worker([&] {
    status = run(reporter);
    QMetaObject::invokeMethod(&window, [&window] { window.SetFinished(); });
  });
  window.exec();
  worker.join();
  return status;
}

}  // namespace renovo
