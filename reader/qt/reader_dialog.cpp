/*
 * Builds the fixed-size progress window in scaled dialog units and drives one run of the job.
 * Run() shows the window and spins a local event loop until the dialog finishes. The first
 * showEvent starts the job on a WorkerThread that shares the QtRunHost, and when the job returns
 * it asks the host to close the dialog. Ending the dialog goes through done(), which closes the
 * host before the dialog finishes; the destructor closes it again before the child widgets are
 * deleted.
 */
#include "reader/qt/reader_dialog.h"

#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include "reader/core/worker_thread.h"
#include "reader/qt/qt_run_host.h"

namespace funnex {
namespace {

// The dialog is laid out in dialog units of an 8 point dialog font.
constexpr double kPixelsPerUnitX = 1.5;
constexpr double kPixelsPerUnitY = 1.625;

QRect FromDialogUnits(int x, int y, int width, int height) {
  // Rounds to the nearest pixel: the window's 295 by 116 units become 442.5 + 0.5 → 443 by 188.5 +
  // 0.5 → 189 pixels.
  auto px = [](int units, double scale) { return static_cast<int>(units * scale + 0.5); };
  return QRect(px(x, kPixelsPerUnitX), px(y, kPixelsPerUnitY), px(width, kPixelsPerUnitX),
               px(height, kPixelsPerUnitY));
}

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

CReaderDialog::CReaderDialog(ReaderJob job)
    : QDialog(nullptr, kWindowFlags), job_(std::move(job)), messageList_(new QListWidget(this)) {
  setWindowTitle("Funnex");
  setWindowIcon(QIcon(":/funnex.ico"));
  setFixedSize(FromDialogUnits(0, 0, 295, 116).size());

  auto* text = new QLabel("Funnex is generating the comics page.", this);
  text->setAlignment(Qt::AlignCenter);
  text->setGeometry(FromDialogUnits(23, 17, 249, 23));

  messageList_->setGeometry(FromDialogUnits(23, 53, 249, 45));
  messageList_->setSelectionMode(QAbstractItemView::NoSelection);
  messageList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  messageList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  host_ = std::make_shared<QtRunHost>(this, messageList_);
}

CReaderDialog::~CReaderDialog() { host_->Close(); }

int CReaderDialog::Run() {
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::exit);
  show();
  return loop.exec(QEventLoop::DialogExec);
}

std::optional<WorkerResult> CReaderDialog::WaitForJob(std::chrono::milliseconds timeout) {
  // Nothing when the window was never shown, since the worker is created only in showEvent.
  if (worker_ == nullptr) return std::nullopt;
  return worker_->Wait(timeout);
}

// The job starts once, when the window is first shown.
void CReaderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (worker_ != nullptr) return;
  // The lambda holds its own copies of the host pointer and the job, so the host stays alive for
  // the worker even after the dialog is gone.
  worker_ = std::make_unique<WorkerThread>([host = host_, job = job_] {
    WorkerResult result = job(*host, host->abandoned());
    host->RequestClose();
    return result;
  });
}

// Enter ends the dialog as OK although it has no buttons.
void CReaderDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CReaderDialog::done(int result) {
  // The host is closed before finished is emitted, so requests that arrive while the dialog ends
  // are answered by the host and not by the widgets.
  host_->Close();
  QDialog::done(result);
}

}  // namespace funnex
