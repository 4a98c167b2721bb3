#include "selector/qt/selection_dialog.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/display_text.h"
#include "selector/core/template_page.h"
#include "selector/qt/add_strip_dialog.h"

namespace pikora {

namespace {

// The page's buttons as the pager sees them.
class QtButtonRow final : public ButtonRow {
 public:
  // |toggles| holds kPageSize buttons in slot order.
  QtButtonRow(QPushButton* const* toggles, QPushButton* previous, QPushButton* next)
      : previous_(previous), next_(next) {
    std::copy(toggles, toggles + kPageSize, toggles_);
  }

  // A name too long for its button is cut with "…" at its end; the whole
  // name is the button's tool tip.
  void SetText(int slot, const std::string& name) override {
    QPushButton* button = toggles_[slot];
    const QString text = QString::fromStdString(comics::ToDisplayUtf8(name));
    const QString shown =
        QFontMetrics(button->font()).elidedText(text, Qt::ElideRight, TextWidth(button));
    // A name is data, not a label: "&" stands for itself.
    button->setText(QString(shown).replace('&', "&&"));
    // As rich text, so that a name's own markup shows as it is written.
    button->setToolTip(shown == text ? QString() : "<p>" + text.toHtmlEscaped() + "</p>");
  }
  void SetChecked(int slot, bool checked) override { toggles_[slot]->setChecked(checked); }
  bool IsChecked(int slot) const override { return toggles_[slot]->isChecked(); }
  void EnableNext(bool enabled) override { next_->setEnabled(enabled); }
  void EnablePrevious(bool enabled) override { previous_->setEnabled(enabled); }

 private:
  // The width a button's text may take: the button less its frame and margins.
  static int TextWidth(const QPushButton* button) {
    const QStyle* style = button->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return std::max(0, button->width() - 2 * (frame + margin));
  }

  QPushButton* toggles_[kPageSize] = {};
  QPushButton* previous_;
  QPushButton* next_;
};

// Dialog units of the dialog's font, as Windows measures them: a quarter of
// the average letter width across, an eighth of the line height down.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
  }
  QRect ToPixels(QRect units) const {
    return QRect(X(units.x()), Y(units.y()), X(units.width()), Y(units.height()));
  }

 private:
  int X(int units) const { return units * baseX_ / 4; }
  int Y(int units) const { return units * baseY_ / 8; }
  int baseX_ = 0;
  int baseY_ = 0;
};

// Where slot |slot|'s toggle button lies, in dialog units.
QRect ToggleRect(int slot) {
  static constexpr int kColumnX[] = {7, 114, 222};
  return QRect(kColumnX[slot / 10], 7 + 20 * (slot % 10), 88, 16);
}

QString ObjectName(const char* prefix, int id) { return prefix + QString::number(id); }

}  // namespace

CSelectionDialog::CSelectionDialog(Catalogue& catalogue, BoxHost& boxes)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      catalogue_(catalogue),
      boxes_(boxes) {
  setWindowTitle("Pikora");
  setWindowIcon(QIcon(":/pikora.ico"));
  setFont(QFont("MS Sans Serif", 8));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  BuildMenu(menuBar);
  auto* content = new QWidget(this);
  content->setFixedSize(DialogUnits(font()).ToPixels(QRect(0, 0, 317, 231)).size());
  layout->addWidget(content);
  BuildControls(content);

  row_ = std::make_unique<QtButtonRow>(toggles_, previous_, next_);
  pager_ = std::make_unique<Pager>(catalogue_, *row_);
  pager_->SetUp();
}

CSelectionDialog::~CSelectionDialog() = default;

QPushButton* CSelectionDialog::AddButton(QWidget* content, int id, const char* text,
                                         QRect dialogUnits) {
  auto* button = new QPushButton(text, content);
  button->setObjectName(ObjectName("button", id));
  button->setGeometry(DialogUnits(font()).ToPixels(dialogUnits));
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// Controls are made in the order that is also their tab order: OK, Cancel,
// the first toggle, Previous, Next, then the other toggles in slot order,
// then "Add a strip…", which the template never had.
void CSelectionDialog::BuildControls(QWidget* content) {
  QPushButton* ok = AddButton(content, kOkId, "OK", QRect(7, 210, 50, 14));
  QPushButton* cancel = AddButton(content, kCancelId, "Cancel", QRect(259, 210, 50, 14));
  for (int slot = 0; slot < kPageSize; ++slot) {
    toggles_[slot] = AddButton(content, kToggleIds[slot], "", ToggleRect(slot));
    toggles_[slot]->setCheckable(true);
    // A chosen strip stands out in the palette's highlight, in light and
    // dark themes alike, not just as a slightly darker button.
    toggles_[slot]->setStyleSheet(
        "QPushButton:checked { background-color: palette(highlight);"
        " color: palette(highlighted-text); border: 1px solid palette(shadow); }");
    toggles_[slot]->setAutoDefault(false);
    if (slot == 0) {
      previous_ = AddButton(content, kPreviousId, "Previous", QRect(137, 210, 50, 14));
      next_ = AddButton(content, kNextId, "Next", QRect(198, 210, 50, 14));
    }
  }
  QPushButton* addStrip =
      AddButton(content, kAddStripId, "Add a strip\u2026", QRect(68, 210, 58, 14));
  for (QPushButton* button : {ok, cancel, previous_, next_, addStrip}) button->setAutoDefault(true);
  ok->setDefault(true);
  ok->setFocus();

  connect(ok, &QPushButton::clicked, this, &CSelectionDialog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(addStrip, &QPushButton::clicked, this, &CSelectionDialog::OnAddStrip);
  connect(next_, &QPushButton::clicked, this, [this] { pager_->Next(); });
  connect(previous_, &QPushButton::clicked, this, [this] { pager_->Previous(); });
}

void CSelectionDialog::BuildMenu(QMenuBar* menuBar) {
  QMenu* options = menuBar->addMenu("&Options");
  struct Command {
    int id;
    const char* text;
    const char* prompt;
    void (Pager::*operation)();
  };
  static constexpr Command kCommands[] = {
      {kSelectAllCommand, "&Select All Comics",
       "Select Every comic available - makes loading very slow, though!", &Pager::SelectAll},
      {kUnselectAllCommand, "&Unselect All Comics", "Unselect every comic", &Pager::UnselectAll},
      {kSortCommand, "&Alphabetically Sort Comics", "Sort all comics in alphabetical order. ",
       &Pager::Sort},
  };
  for (const Command& command : kCommands) {
    QAction* action = options->addAction(command.text);
    action->setObjectName(ObjectName("command", command.id));
    action->setStatusTip(command.prompt);
    connect(action, &QAction::triggered, this,
            [this, operation = command.operation] { (pager_.get()->*operation)(); });
  }
  QAction* addStrip = options->addAction("Add a strip\u2026");
  addStrip->setObjectName(ObjectName("command", kAddStripCommand));
  addStrip->setStatusTip("Add a strip from its page's web address");
  connect(addStrip, &QAction::triggered, this, &CSelectionDialog::OnAddStrip);
}

void CSelectionDialog::OnOk() {
  pager_->StorePageChecks();
  pageWriteFailed_ = !WriteTemplatePage(catalogue_, pager_->entryCount(), boxes_);
  accept();
}

void CSelectionDialog::OnAddStrip() {
  pager_->StorePageChecks();
  auto* dialog = new CAddStripDialog(catalogue_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The new strip is the catalogue's last: show its page.
  connect(dialog, &QDialog::accepted, this, [this] {
    pager_->SetUp();
    while (next_->isEnabled()) pager_->Next();
  });
  dialog->open();
}

}  // namespace pikora
