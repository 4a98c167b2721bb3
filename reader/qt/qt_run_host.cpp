/*
 * Lets a worker thread have the Qt GUI thread show lines, message boxes and documents, and wait
 * for the answer. Post queues a closure onto messageList_'s thread as a queued call, and Request
 * pairs it with a shared promise whose future it polls every 10 ms. Close sets abandoned_ under
 * postMutex_, so nothing more is posted, closures already queued do nothing, and waiting workers
 * get their fallback value; it then deletes the boxes still open.
 */
#include "reader/qt/qt_run_host.h"

#include <QDesktopServices>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "common/display_text.h"

namespace funnex {
namespace {

// How often a waiting worker looks whether the run was abandoned.
constexpr std::chrono::milliseconds kPollInterval{10};

QString Display(const std::string& bytes) {
  // The bytes are first converted to UTF-8 by ToDisplayUtf8, then decoded by Qt.
  return QString::fromUtf8(comics::ToDisplayUtf8(bytes));
}

QString InCurrentDir(const std::string& fileName) {
  // The name is taken in the local 8-bit encoding and resolved against the current directory at
  // the time of the call.
  return QDir::current().absoluteFilePath(QString::fromLocal8Bit(fileName));
}

}  // namespace

QtRunHost::QtRunHost(QWidget* dialog, QListWidget* messageList)
    : dialog_(dialog), messageList_(messageList) {}

template <typename T>
T QtRunHost::Request(std::function<void(Reply<T>)> start, T whenAbandoned) {
  // Shared so the promise outlives this frame when Request returns early while the queued closure
  // still holds it.
  auto reply = std::make_shared<std::promise<T>>();
  std::future<T> answer = reply->get_future();
  if (!Post([start = std::move(start), reply] { start(reply); })) return whenAbandoned;
  // Polling rather than a plain wait lets a worker notice abandonment within about 10 ms even if
  // the GUI never answers.
  while (answer.wait_for(kPollInterval) != std::future_status::ready) {
    if (abandoned_) return whenAbandoned;
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {  // dropped unanswered by an abandoned run
    return whenAbandoned;
  }
}

bool QtRunHost::Post(std::function<void()> action) {
  // The check and the queuing happen under the lock Close takes, so nothing is posted once Close
  // has set abandoned_.
  std::lock_guard lock(postMutex_);
  if (abandoned_) return false;
  QMetaObject::invokeMethod(
      messageList_,
      [this, action = std::move(action)] {
        // Checked again on the GUI thread, since Close may have run between posting and running.
        if (!abandoned_) action();
      },
      Qt::QueuedConnection);
  return true;
}

void QtRunHost::InsertLine(const std::string& line) {
  Request<bool>(
      [this, line](Reply<bool> reply) {
        // Row 0 puts the newest line on top; InsertLine waits for it, so lines appear in the order
        // they were sent.
        messageList_->insertItem(0, Display(line));
        reply->set_value(true);
      },
      false);
}

void QtRunHost::ShowMessage(const std::string& caption, const std::string& text) {
  Request<bool>(
      [this, caption, text](Reply<bool> reply) {
        ShowBox(
            new QMessageBox(QMessageBox::NoIcon, Display(caption), Display(text), QMessageBox::Ok),
            [reply](QMessageBox*) { reply->set_value(true); });
      },
      true);
}

bool QtRunHost::AskYesNo(const std::string& caption, const std::string& text) {
  return Request<bool>(
      [this, caption, text](Reply<bool> reply) {
        auto* box = new QMessageBox(QMessageBox::Warning, Display(caption), Display(text),
                                    QMessageBox::Yes | QMessageBox::No);
        // Yes is the default button, while an abandoned run answers no.
        box->setDefaultButton(QMessageBox::Yes);
        ShowBox(box, [reply](QMessageBox* closed) {
          // Any button other than Yes counts as no.
          reply->set_value(closed->standardButton(closed->clickedButton()) == QMessageBox::Yes);
        });
      },
      false);
}

void QtRunHost::ShowBox(QMessageBox* box, std::function<void(QMessageBox*)> onClosed) {
  // The box frees itself when closed, leaving its QPointer in boxes_ null, which the next ShowBox
  // prunes.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Non-modal, so the dialog stays usable while a worker waits on the box.
  box->setWindowModality(Qt::NonModal);
  // The box is the connection's context, so the connection ends when the box is deleted.
  QObject::connect(box, &QDialog::finished, box, [box, onClosed] { onClosed(box); });
  std::erase_if(boxes_, [](const QPointer<QMessageBox>& gone) { return gone.isNull(); });
  boxes_.emplace_back(box);
  box->show();
}

void QtRunHost::OpenDocument(const std::string& fileName) {
  Request<bool>(
      [fileName](Reply<bool> reply) {
        // The result of openUrl is not checked; the worker is told only that the request was made.
        QDesktopServices::openUrl(QUrl::fromLocalFile(InCurrentDir(fileName)));
        reply->set_value(true);
      },
      true);
}

void QtRunHost::StartProgram(const std::string& fileName) {
  Request<bool>(
      [fileName](Reply<bool> reply) {
        QProcess::startDetached(InCurrentDir(fileName), {});
        reply->set_value(true);
      },
      true);
}

void QtRunHost::RequestClose() {
  // Fire and forget: the worker does not wait for the dialog to close.
  Post([this] { dialog_->close(); });
}

void QtRunHost::Close() {
  {
    std::lock_guard lock(postMutex_);
    abandoned_ = true;
  }
  // A box already gone has a null QPointer, and deleting null does nothing; a worker waiting on a
  // deleted box returns through abandoned_, set just above.
  for (QPointer<QMessageBox>& box : boxes_) delete box.data();
  boxes_.clear();
}

}  // namespace funnex
