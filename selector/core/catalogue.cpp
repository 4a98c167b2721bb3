#include "selector/core/catalogue.h"

#include <algorithm>

namespace pikora {

CatalogueEntry* Catalogue::EntryAt(int index) {
  if (index < 0 || index >= EntryCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

const CatalogueEntry* Catalogue::EntryAt(int index) const {
  return const_cast<Catalogue*>(this)->EntryAt(index);
}

void Catalogue::SortAlphabetically() {
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values. The stable sort keeps entries of equal names in their
  // old order, so unique() keeps the first of each.
  auto byName = [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.name < b.name; };
  auto sameName = [](const CatalogueEntry& a, const CatalogueEntry& b) {
    return a.name == b.name;
  };
  std::stable_sort(entries_.begin(), entries_.end(), byName);
  entries_.erase(std::unique(entries_.begin(), entries_.end(), sameName), entries_.end());
}

}  // namespace pikora
