#pragma once

#include <QDialog>
#include <memory>

#include "selector/core/box_host.h"
#include "selector/core/catalogue.h"
#include "selector/core/pager.h"

class QMenuBar;
class QPushButton;
class QWidget;

namespace pikora {

// Control and command identifiers of the selection dialog. Every control's
// object name is "button" followed by its identifier, every menu command's
// "command" followed by its identifier.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
inline constexpr int kPreviousId = 1002;
inline constexpr int kNextId = 1003;
inline constexpr int kAddStripId = 1005;
inline constexpr int kSelectAllCommand = 32771;
inline constexpr int kUnselectAllCommand = 32772;
inline constexpr int kSortCommand = 32773;
inline constexpr int kAddStripCommand = 32774;

// The toggle buttons' identifiers in slot order: down the left column, then
// the middle one, then the right one.
inline constexpr int kToggleIds[kPageSize] = {
    1001, 1004, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040,  //
    1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052,  //
    1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062};

// The selection dialog: 30 toggle buttons showing one page of the catalogue,
// OK, "Add a strip…", Cancel, Previous, Next and the Options menu. OK stores
// the page shown and writes comic_in.htm; Cancel, Escape and the close box
// write nothing. "Add a strip…" (button and menu command) opens
// CAddStripDialog, which writes comics.ini and appends the strip, selected,
// to the catalogue; the dialog then shows the last page. The dialog never
// saves the catalogue: its owner does, after the dialog.
//
// REQUIRES: |catalogue| and |boxes| outlive the dialog.
class CSelectionDialog final : public QDialog {
  Q_OBJECT

 public:
  CSelectionDialog(Catalogue& catalogue, BoxHost& boxes);
  ~CSelectionDialog() override;

  // True once OK has failed to write comic_in.htm.
  bool pageWriteFailed() const { return pageWriteFailed_; }

 private:
  void BuildControls(QWidget* content);
  void BuildMenu(QMenuBar* menuBar);
  QPushButton* AddButton(QWidget* content, int id, const char* text, QRect dialogUnits);
  void OnOk();
  void OnAddStrip();

  Catalogue& catalogue_;
  BoxHost& boxes_;
  QPushButton* toggles_[kPageSize] = {};
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  std::unique_ptr<ButtonRow> row_;
  std::unique_ptr<Pager> pager_;
  bool pageWriteFailed_ = false;
};

}  // namespace pikora
