#pragma once

// The selection dialog's paging logic, over an abstract row of toggle
// buttons so that it runs without a window system.

#include <string>

#include "selector/core/catalogue.h"

namespace pikora {

inline constexpr int kPageSize = 30;

// The dialog's 30 toggle buttons, by slot (0 to kPageSize - 1; slot s stands
// in column s / 10, row s % 10), and its Next and Previous buttons.
class ButtonRow {
 public:
  virtual ~ButtonRow() = default;
  virtual void SetText(int slot, const std::string& name) = 0;  // name as bytes
  virtual void SetChecked(int slot, bool checked) = 0;
  virtual bool IsChecked(int slot) const = 0;
  virtual void EnableNext(bool enabled) = 0;
  virtual void EnablePrevious(bool enabled) = 0;
};

// Shows |catalogue| one page of kPageSize entries at a time. The entries'
// selected flags are the model; the buttons' check states reach them only
// through StorePageChecks(), which page changes, Sort() and OK run.
//
// After every operation Previous is enabled exactly when page() > 0 and Next
// exactly when entries lie beyond the page shown, and no index at or beyond
// the catalogue's entry count is ever addressed.
//
// REQUIRES: |catalogue| and |row| outlive the pager; the catalogue's entries
// change only through the pager while it is in use.
class Pager {
 public:
  Pager(Catalogue& catalogue, ButtonRow& row) : catalogue_(catalogue), row_(row) {}

  // Takes the entry count, goes to page 0 and shows it.
  void SetUp();

  // Fills every slot from the page shown: an entry's name and selected flag,
  // or a blank, unchecked button where the page has no entry.
  void ShowPage();

  // Takes the check states of the slots that hold entries into the entries.
  void StorePageChecks();

  // Store, then show the page after or before. Only to be called while the
  // corresponding button is enabled.
  void Next();
  void Previous();

  // Press (release) all slots, blank ones included, and select (unselect)
  // every entry of the catalogue.
  void SelectAll();
  void UnselectAll();

  // Stores, sorts the catalogue by name and shows the same page number again,
  // or the last page when sorting left fewer pages.
  void Sort();

  int page() const { return page_; }
  int entryCount() const { return entryCount_; }

 private:
  void SetAll(bool selected);
  void UpdatePagingButtons();

  Catalogue& catalogue_;
  ButtonRow& row_;
  int page_ = 0;
  int entryCount_ = 0;
};

}  // namespace pikora
