#include "selector/core/catalogue.h"

#include <algorithm>
#include <string_view>

namespace pikora {

CatalogueEntry* Catalogue::EntryAt(int index) {
  if (index < 0 || index >= EntryCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

const CatalogueEntry* Catalogue::EntryAt(int index) const {
  return const_cast<Catalogue*>(this)->EntryAt(index);
}

void Catalogue::SortAlphabetically() {
  // Sorts keys that point into the entries, so that no entry moves until
  // its place is known. string_view compares through char_traits<char>,
  // which orders bytes as unsigned values; the index breaks ties, so the
  // first of several equal names comes first and is the one kept.
  struct Key {
    std::string_view name;
    size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) keys.push_back({entries_[i].name, i});
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    const int order = a.name.compare(b.name);
    return order != 0 ? order < 0 : a.index < b.index;
  });

  std::vector<CatalogueEntry> sorted;
  sorted.reserve(keys.size());
  for (const Key& key : keys) {
    // Compared with the entry kept last: a moved entry's name is gone.
    if (!sorted.empty() && sorted.back().name == key.name) continue;
    sorted.push_back(std::move(entries_[key.index]));
  }
  entries_ = std::move(sorted);
}

}  // namespace pikora
