#pragma once

#include <string>
#include <vector>

namespace pikora {

// One strip the user can choose.
struct CatalogueEntry {
  std::string name;      // the toggle button's text and the key; never empty
  std::string htmlLine;  // written unchanged on the template page; may be empty
  bool selected = false;
  bool operator==(const CatalogueEntry&) const = default;
};

// A line of the catalogue file that is no entry (no "name|HTML line|flag"),
// kept so that saving writes it back where it stood.
struct KeptLine {
  int lineNumber = 0;       // in the file as read, from 1
  size_t entriesBefore = 0; // entries that stood before it in the file
  std::string text;         // the line as read, without its line end
  bool operator==(const KeptLine&) const = default;
};

// Every strip on offer, in catalogue order. Entries are owned by value; the
// entry count is always the number of entries held.
class Catalogue {
 public:
  Catalogue() = default;
  explicit Catalogue(std::vector<CatalogueEntry> entries, std::vector<KeptLine> keptLines = {})
      : entries_(std::move(entries)), keptLines_(std::move(keptLines)) {}

  int EntryCount() const { return static_cast<int>(entries_.size()); }

  // The entry at |index|, or nullptr when |index| is outside 0 to
  // EntryCount() - 1. The pointer stays valid until the entries change.
  CatalogueEntry* EntryAt(int index);
  const CatalogueEntry* EntryAt(int index) const;

  // Puts the entries in ascending order of their names, compared as unsigned
  // bytes with no case folding. Of entries sharing a name only the first in
  // the old order stays, so the entry count can go down. Each entry keeps its
  // HTML line and selected flag.
  void SortAlphabetically();

  std::vector<CatalogueEntry>& entries() { return entries_; }
  const std::vector<CatalogueEntry>& entries() const { return entries_; }

  // The lines of the catalogue file that are no entries, in file order.
  const std::vector<KeptLine>& keptLines() const { return keptLines_; }

  // The entries read from the last update file merged in, in file order.
  const std::vector<CatalogueEntry>& updateList() const { return updateList_; }
  void SetUpdateList(std::vector<CatalogueEntry> update) { updateList_ = std::move(update); }

 private:
  std::vector<CatalogueEntry> entries_;
  std::vector<KeptLine> keptLines_;
  std::vector<CatalogueEntry> updateList_;
};

}  // namespace pikora
