/*
 * Runs the "Add a strip..." dialog. Read checks the address and starts worker_, a thread that
 * makes an HTTP client sharing cancel_, runs StripFinder::Find, and decodes and scales each
 * picture into a QImage. The thread posts its result to the GUI thread as one queued call to
 * OnFound, which joins it, so busy() is true from Read until OnFound. ShowPictures fills the
 * buttons and proposals_ in the same order, so in OnAccept the checked button's id indexes
 * proposals_, and the proposal found there goes to AddStrip. A Cancel during a fetch only sets
 * cancel_ and closeWhenDone_, and the dialog closes later in OnFound.
 */
#include "selector/qt/add_strip_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>

#include "common/display_text.h"

namespace pikora {

namespace {

// The size a picture is scaled down to, keeping its proportions.
constexpr QSize kPictureSize(220, 160);

// Passes the bytes through ToDisplayUtf8 before QString reads them as UTF-8.
QString Display(const std::string& bytes) {
  return QString::fromStdString(comics::ToDisplayUtf8(bytes));
}

// The last segment of an address's path, for a picture's caption.
QString FileName(const std::string& url) {
  const std::string path = url.substr(0, url.find_first_of("?#"));
  // "&" stands for itself, not for a shortcut.
  return Display(path.substr(path.rfind('/') + 1)).replace('&', "&&");
}

}  // namespace

// What the worker hands back: the page reader's findings, and each picture
// decoded and scaled down (null when it could not be had or decoded).
struct CAddStripDialog::Found {
  FoundStrip strip;
  std::vector<QImage> images;
};

CAddStripDialog::CAddStripDialog(Catalogue& catalogue, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue) {
  setWindowTitle(QString::fromUtf8("Add a strip\u2026"));
  auto* layout = new QVBoxLayout(this);

  auto* addressLabel = new QLabel("The strip's web &address (http or https):", this);
  address_ = new QLineEdit(this);
  address_->setObjectName("address");
  address_->setPlaceholderText("https://www.example.com/comic/");
  addressLabel->setBuddy(address_);
  read_ = new QPushButton("&Read the page", this);
  read_->setObjectName("read");
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(address_, 1);
  addressRow->addWidget(read_);
  layout->addWidget(addressLabel);
  layout->addLayout(addressRow);

  busyBar_ = new QProgressBar(this);
  busyBar_->setObjectName("busy");
  busyBar_->setRange(0, 0);  // no end known: the bar runs to and fro
  busyBar_->setTextVisible(false);
  busyBar_->hide();
  layout->addWidget(busyBar_);
  status_ = new QLabel(this);
  status_->setObjectName("status");
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  layout->addWidget(status_);

  pictureGroup_ = new QButtonGroup(this);
  auto* pictureRow = new QHBoxLayout;
  // The buttons are made once, one for each picture Find may return; each one's group id is its
  // index, which matches the index of its picture and its proposal.
  for (size_t i = 0; i < StripFinder::kMostPictures; ++i) {
    auto* picture = new QToolButton(this);
    picture->setObjectName("picture" + QString::number(i));
    picture->setCheckable(true);
    picture->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    picture->setIconSize(kPictureSize);
    picture->setMinimumSize(kPictureSize + QSize(16, 40));
    picture->hide();
    pictureGroup_->addButton(picture, static_cast<int>(i));
    pictureRow->addWidget(picture);
    pictures_.push_back(picture);
  }
  pictureRow->addStretch(1);
  layout->addLayout(pictureRow);

  auto* nameLabel = new QLabel("The strip's &name:", this);
  name_ = new QLineEdit(this);
  name_->setObjectName("name");
  name_->setEnabled(false);
  nameLabel->setBuddy(name_);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(name_, 1);
  layout->addLayout(nameRow);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->setObjectName("buttons");
  // OK stays disabled until a picture is clicked (see the idClicked connection below).
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
  layout->addWidget(buttons_);
  read_->setDefault(true);
  SetStatus("Give the address of the page that shows the day's strip, and read the page.", false);

  connect(read_, &QPushButton::clicked, this, &CAddStripDialog::Read);
  connect(address_, &QLineEdit::returnPressed, this, &CAddStripDialog::Read);
  connect(buttons_, &QDialogButtonBox::accepted, this, &CAddStripDialog::OnAccept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &CAddStripDialog::reject);
  connect(pictureGroup_, &QButtonGroup::idClicked, this,
          [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(true); });
}

CAddStripDialog::~CAddStripDialog() {
  // Setting the flag first makes a running fetch end soon, so the join does not wait for a whole
  // page and its pictures.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void CAddStripDialog::reject() {
  if (!busy()) {
    QDialog::reject();
    return;
  }
  // Closing is left to OnFound, which joins the worker before QDialog::reject runs.
  cancel_ = true;
  closeWhenDone_ = true;
  SetStatus(QString::fromUtf8("Stopping\u2026"), false);
}

void CAddStripDialog::Read() {
  // A second Read while one runs is ignored; the Read button is disabled then as well.
  if (busy()) return;
  const std::string address = address_->text().trimmed().toStdString();
  // The old choice is cleared before the address is checked, so a bad address leaves no stale
  // pictures, proposals or enabled OK behind.
  for (QToolButton* picture : pictures_) picture->hide();
  proposals_.clear();
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
  name_->setEnabled(false);
  if (!StripFinder::IsWebAddress(address)) {
    SetStatus(Display("\"" + address + "\" is not an http or https address."), true);
    return;
  }
  SetBusy(true);
  SetStatus(QString::fromUtf8("Reading the page and its pictures\u2026"), false);
  // Reset before the thread starts, so a flag left set by an earlier stop does not end this fetch
  // at once.
  cancel_ = false;
  worker_ = std::thread([this, address] {
    Found found;
    funnex::HttpClientOptions bounds;
    // The client and the StripFinder get the same bounds, so both see the dialog's cancel_.
    bounds.cancel = &cancel_;
    std::string failure;
    if (std::unique_ptr<funnex::HttpClient> client = funnex::NewHttpClient(bounds, &failure)) {
      // The current time gives the base date that date rules count their days from.
      found.strip = StripFinder(std::move(client), bounds).Find(address, std::time(nullptr));
    } else {
      found.strip.error = "Can't start the network library (" + failure + ").";
    }
    // Decoding and scaling may take a while for a large picture: done here,
    // where QImage may be used, rather than on the GUI thread.
    for (const FoundPicture& picture : found.strip.pictures) {
      QImage image;
      // Empty bytes leave the image null, and so does a failed loadFromData; a null image is still
      // pushed, so images stays index-aligned with pictures.
      if (!picture.imageBytes.empty())
        image.loadFromData(reinterpret_cast<const uchar*>(picture.imageBytes.data()),
                           static_cast<int>(picture.imageBytes.size()));
      if (!image.isNull())
        image = image.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      found.images.push_back(image);
    }
    // A queued call runs OnFound on the dialog's own thread; the result is moved into the lambda
    // rather than shared with the worker.
    QMetaObject::invokeMethod(
        this, [this, found = std::move(found)] { OnFound(found); }, Qt::QueuedConnection);
  });
}

void CAddStripDialog::OnFound(const Found& found) {
  // The post above is the worker's last step, so this join ends shortly; after it busy() is false.
  worker_.join();
  SetBusy(false);
  // Set only by a Cancel during the fetch: the dialog now closes, whatever was found.
  if (closeWhenDone_) {
    QDialog::reject();
    return;
  }
  if (found.strip.cancelled) return;
  if (!found.strip.error.empty()) {
    SetStatus(Display(found.strip.error), true);
    return;
  }
  ShowPictures(found);
}

void CAddStripDialog::ShowPictures(const Found& found) {
  for (size_t i = 0; i < found.strip.pictures.size(); ++i) {
    const FoundPicture& picture = found.strip.pictures[i];
    // Find returns at most kMostPictures pictures, the same number of buttons pictures_ holds, so
    // index i stays in range.
    QToolButton* button = pictures_[i];
    const QString number = QString::number(i + 1) + ". ";
    if (!found.images[i].isNull()) {
      button->setIcon(QPixmap::fromImage(found.images[i]));
      button->setText(number + FileName(picture.imageUrl));
    } else {
      button->setIcon(QIcon());
      // An empty cause with a null image means the bytes came whole but could not be decoded.
      const std::string why = picture.imageCause.empty() ? "it can't be shown" : picture.imageCause;
      button->setText(number + FileName(picture.imageUrl) + "\n(no picture: " + Display(why) + ")");
    }
    button->setToolTip(Display(picture.imageUrl));
    button->setChecked(false);
    button->show();
    proposals_.push_back(picture.proposal);
  }
  // No button of an exclusive group can be unchecked one by one.
  pictureGroup_->setExclusive(false);
  for (QToolButton* picture : pictures_) picture->setChecked(false);
  pictureGroup_->setExclusive(true);

  name_->setText(Display(found.strip.name));
  name_->setEnabled(true);
  // Makes Enter press OK rather than Read, though OK still stays disabled until a picture is
  // clicked.
  buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
  QString text = "Pick the picture of the strip, check its name, and press OK.";
  if (found.strip.portDropped)
    text += " A rule names no port: Funnex will ask for the page on the usual port.";
  SetStatus(text, false);
}

void CAddStripDialog::OnAccept() {
  const int chosen = pictureGroup_->checkedId();
  // checkedId is -1 when no button is checked.
  if (chosen < 0 || static_cast<size_t>(chosen) >= proposals_.size()) {
    SetStatus("Pick the picture of the strip first.", true);
    return;
  }
  std::string error;
  // AddStrip drops blanks around the name and checks it; on failure its sentence is shown and the
  // dialog stays open with nothing written.
  if (!AddStrip(proposals_[static_cast<size_t>(chosen)], name_->text().toStdString(), catalogue_,
                &error)) {
    SetStatus(Display(error), true);
    return;
  }
  accept();
}

void CAddStripDialog::SetBusy(bool busy) {
  busyBar_->setVisible(busy);
  read_->setEnabled(!busy);
  address_->setReadOnly(busy);
}

void CAddStripDialog::SetStatus(const QString& text, bool fault) {
  status_->setText(text);
  // An empty style sheet puts the label back to its normal colour.
  status_->setStyleSheet(fault ? "color: #b00020;" : "");
}

}  // namespace pikora
