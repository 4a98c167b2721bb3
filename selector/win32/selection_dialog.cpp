#include "selector/win32/selection_dialog.h"

#include <string>

#include "selector/core/template_page.h"

namespace pikora {
namespace {

constexpr int kPreviousId = 1002;
constexpr int kNextId = 1003;
constexpr int kSelectAllCommand = 32771;
constexpr int kUnselectAllCommand = 32772;
constexpr int kSortCommand = 32773;

// The toggle buttons' identifiers in slot order: down the left column, then
// the middle one, then the right one.
constexpr int kToggleIds[kPageSize] = {
    1001, 1004, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040,  //
    1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052,  //
    1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062};

// |name| as a button shows it literally: a button takes "&" as the mark of
// the next letter's access key, and "&&" as one "&".
std::string WithoutMnemonics(const std::string& name) {
  std::string text;
  for (char c : name) {
    text += c;
    if (c == '&') text += '&';
  }
  return text;
}

// The dialog's buttons, addressed by their template ids.
class Win32ButtonRow final : public ButtonRow {
 public:
  explicit Win32ButtonRow(HWND dialog) : dialog_(dialog) {}

  void SetText(int slot, const std::string& name) override {
    SetDlgItemTextA(dialog_, kToggleIds[slot], WithoutMnemonics(name).c_str());
  }
  void SetChecked(int slot, bool checked) override {
    CheckDlgButton(dialog_, kToggleIds[slot], checked ? BST_CHECKED : BST_UNCHECKED);
  }
  bool IsChecked(int slot) const override {
    return IsDlgButtonChecked(dialog_, kToggleIds[slot]) == BST_CHECKED;
  }
  void EnableNext(bool enabled) override { EnableWindow(GetDlgItem(dialog_, kNextId), enabled); }
  void EnablePrevious(bool enabled) override {
    EnableWindow(GetDlgItem(dialog_, kPreviousId), enabled);
  }

 private:
  const HWND dialog_;
};

}  // namespace

CSelectionDialog::CSelectionDialog(Catalogue& catalogue, Win32BoxHost& boxes)
    : catalogue_(catalogue),
      boxes_(boxes),
      icon_(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconId))) {}

CSelectionDialog::~CSelectionDialog() = default;

void CSelectionDialog::Run() { RunModal(kTemplateId); }

void CSelectionDialog::OnInitDialog() {
  SetIcons(icon_);
  boxes_.SetDialog(window());
  row_ = std::make_unique<Win32ButtonRow>(window());
  pager_ = std::make_unique<Pager>(catalogue_, *row_);
  pager_->SetUp();
}

void CSelectionDialog::End(INT_PTR result) {
  boxes_.SetDialog(nullptr);
  pager_.reset();
  row_.reset();
  EndDialog(window(), result);
}

bool CSelectionDialog::OnCommand(int command) {
  switch (command) {
    case IDOK:
      pager_->StorePageChecks();
      pageWriteFailed_ = !WriteTemplatePage(catalogue_, pager_->entryCount(), boxes_);
      End(IDOK);
      return true;
    case IDCANCEL:  // the Cancel button, Escape and the close box
      End(IDCANCEL);
      return true;
    case kNextId:
      pager_->Next();
      return true;
    case kPreviousId:
      pager_->Previous();
      return true;
    case kSelectAllCommand:
      pager_->SelectAll();
      return true;
    case kUnselectAllCommand:
      pager_->UnselectAll();
      return true;
    case kSortCommand:
      pager_->Sort();
      return true;
    default:
      return false;  // a toggle flips its own check state
  }
}

bool CSelectionDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;  // focus on the first tab stop, OK
      return true;
    case WM_COMMAND:
      return pager_ != nullptr && OnCommand(LOWORD(wParam));
    case WM_PAINT:
      return PaintMinimisedIcon(icon_);
    case WM_QUERYDRAGICON:
      *result = reinterpret_cast<INT_PTR>(icon_);
      return true;
    case WM_HELP:
      ShowHelp(kTemplateId);
      *result = TRUE;
      return true;
    default:
      return false;
  }
}

}  // namespace pikora
