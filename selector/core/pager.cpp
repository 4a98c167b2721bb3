/*
 * Keeps the row of toggle buttons and the catalogue's selected flags in step while the user pages.
 * SetUp caches the entry count and shows page 0. Each page move first stores the checks of the
 * page shown, then changes page_, re-enables Previous and Next, and refills every slot.
 * entryCount_ is a cached copy: SetUp sets it and Sort can only lower it.
 */
#include "selector/core/pager.h"

#include <algorithm>

namespace pikora {

void Pager::SetUp() {
  entryCount_ = catalogue_.EntryCount();
  page_ = 0;
  UpdatePagingButtons();
  ShowPage();
}

void Pager::ShowPage() {
  for (int slot = 0; slot < kPageSize; ++slot) {
    // The entry index is the page times 30 plus the slot; page 2, slot 5 is entry 65.
    const int index = page_ * kPageSize + slot;
    const CatalogueEntry* entry = index < entryCount_ ? catalogue_.EntryAt(index) : nullptr;
    row_.SetText(slot, entry != nullptr ? entry->name : std::string());
    row_.SetChecked(slot, entry != nullptr && entry->selected);
  }
}

void Pager::StorePageChecks() {
  // With 45 entries on page 1, only slots 0 to 14 are read back, so blank slots never reach an
  // entry.
  for (int slot = 0; slot < kPageSize && page_ * kPageSize + slot < entryCount_; ++slot) {
    if (CatalogueEntry* entry = catalogue_.EntryAt(page_ * kPageSize + slot)) {
      entry->selected = row_.IsChecked(slot);
    }
  }
}

void Pager::Next() {
  StorePageChecks();
  ++page_;
  UpdatePagingButtons();
  ShowPage();
}

void Pager::Previous() {
  StorePageChecks();
  --page_;
  UpdatePagingButtons();
  ShowPage();
}

void Pager::SelectAll() { SetAll(true); }

void Pager::UnselectAll() { SetAll(false); }

void Pager::SetAll(bool selected) {
  for (int slot = 0; slot < kPageSize; ++slot) row_.SetChecked(slot, selected);
  for (int i = 0; i < entryCount_; ++i) {
    if (CatalogueEntry* entry = catalogue_.EntryAt(i)) entry->selected = selected;
  }
}

void Pager::Sort() {
  StorePageChecks();
  catalogue_.SortAlphabetically();
  // Entries sharing a name collapse into one, so the last page can move up.
  entryCount_ = std::min(entryCount_, catalogue_.EntryCount());
  // With 31 entries the last page is 30 / 30 = 1; with 30 entries it is 0, and with no entries it
  // is also 0.
  const int lastPage = entryCount_ > 0 ? (entryCount_ - 1) / kPageSize : 0;
  page_ = std::min(page_, lastPage);
  UpdatePagingButtons();
  ShowPage();
}

void Pager::UpdatePagingButtons() {
  row_.EnablePrevious(page_ > 0);
  // Next is enabled when the next page's first index is below the count: on page 0, 31 entries
  // enable it and 30 do not.
  row_.EnableNext((page_ + 1) * kPageSize < entryCount_);
}

}  // namespace pikora
