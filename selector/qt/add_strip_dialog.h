#pragma once

#include <QDialog>
#include <QImage>
#include <atomic>
#include <thread>
#include <vector>

#include "selector/core/catalogue.h"
#include "selector/core/strip_finder.h"

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace pikora {

// "Add a strip...": asks for a strip's web address, reads the page on a
// thread of its own (a busy bar shows meanwhile, and Cancel stops it), shows
// the page reader's proposals as pictures with the strip's name to edit, and
// on OK adds the chosen one: comics.ini first, then the catalogue entry,
// appended and selected. A failure is said in the dialog, which stays open,
// and nothing is written.
//
// Objects the tests find: "address", "read", "busy", "status", "name",
// "picture0" to "picture2", and the OK and Cancel buttons of "buttons".
//
// REQUIRES: |catalogue| outlives the dialog and is not changed while it is
// open (the caller stores its page first).
class CAddStripDialog final : public QDialog {
  Q_OBJECT

 public:
  CAddStripDialog(Catalogue& catalogue, QWidget* parent);
  ~CAddStripDialog() override;

  // True while the page or its pictures are being fetched.
  bool busy() const { return worker_.joinable(); }

  // While busy, stops the fetch and closes once it has ended.
  void reject() override;

 private:
  struct Found;  // what the worker hands back

  void Read();
  void OnFound(const Found& found);
  void OnAccept();
  void ShowPictures(const Found& found);
  void SetBusy(bool busy);
  void SetStatus(const QString& text, bool fault);

  Catalogue& catalogue_;
  QLineEdit* address_ = nullptr;
  QPushButton* read_ = nullptr;
  QProgressBar* busyBar_ = nullptr;
  QLabel* status_ = nullptr;
  QLineEdit* name_ = nullptr;
  QButtonGroup* pictureGroup_ = nullptr;
  std::vector<QToolButton*> pictures_;
  QDialogButtonBox* buttons_ = nullptr;
  std::vector<StripProposal> proposals_;
  bool closeWhenDone_ = false;
  // Set by the GUI thread to stop the worker's fetches.
  std::atomic<bool> cancel_{false};
  // Declared last: joined in the destructor before anything it uses goes.
  std::thread worker_;
};

}  // namespace pikora
