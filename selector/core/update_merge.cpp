#include "selector/core/update_merge.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "selector/core/catalogue_file.h"

namespace pikora {

namespace {

constexpr char kMergedText[] = "Merged updates into Pikora.ini.";
constexpr char kDeleteFailedText[] =
    "However, deletion of file update.txt failed.  Please delete it manually.  Reported error "
    "is: ";
constexpr char kEmptyUpdateText[] =
    "The file update.txt lists no comics, so it was not merged: merging it would have removed "
    "every comic from Pikora.ini.  Your comics are unchanged, and update.txt was left in "
    "place.  Please ask for a new update file.";

// What the update says about one name.
struct UpdateName {
  size_t hash = 0;
  size_t first = 0;     // index of its first line in the update: the flag of a new strip
  size_t last = 0;      // index of its last line: the HTML line taken
  bool used = false;    // the slot holds a name
  bool placed = false;  // an entry of the catalogue already stands for the name
};

// The update's names, hashed by open addressing into one array, so that no
// name costs an allocation of its own.
class UpdateIndex {
 public:
  explicit UpdateIndex(const std::vector<CatalogueEntry>& update)
      : update_(update), slots_(std::bit_ceil(2 * update.size() + 1)) {
    for (size_t i = 0; i < update.size(); ++i) {
      UpdateName& slot = SlotFor(update[i].name);
      if (!slot.used) slot.first = i;
      slot.used = true;
      slot.last = i;
    }
  }

  // The record of |name|, or nullptr when the update doesn't hold it.
  UpdateName* Find(std::string_view name) {
    UpdateName& slot = SlotFor(name);
    return slot.used ? &slot : nullptr;
  }

 private:
  // The slot that holds |name|, or the free slot where it belongs.
  UpdateName& SlotFor(std::string_view name) {
    const size_t hash = std::hash<std::string_view>{}(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      UpdateName& slot = slots_[i];
      if (!slot.used) {
        slot.hash = hash;
        return slot;
      }
      if (slot.hash == hash && update_[slot.first].name == name) return slot;
    }
  }

  const std::vector<CatalogueEntry>& update_;
  std::vector<UpdateName> slots_;  // a power of two, at most half used
};

}  // namespace

void MergeUpdate(std::vector<CatalogueEntry>* entries, const std::vector<CatalogueEntry>& update) {
  UpdateIndex index(update);

  // The first catalogue entry of each name the update holds takes its new
  // HTML line; later entries of that name stay as they are; entries of
  // other names go. The entries left keep their order.
  size_t kept = 0;
  for (CatalogueEntry& entry : *entries) {
    UpdateName* name = index.Find(entry.name);
    if (name == nullptr) continue;
    if (!name->placed) {
      entry.htmlLine = update[name->last].htmlLine;
      name->placed = true;
    }
    if (&(*entries)[kept] != &entry) (*entries)[kept] = std::move(entry);
    ++kept;
  }
  entries->resize(kept);

  // Names new to the catalogue follow in update order, each at its first
  // line and with that line's flag.
  for (const CatalogueEntry& u : update) {
    UpdateName* name = index.Find(u.name);
    if (name->placed) continue;
    entries->push_back({u.name, update[name->last].htmlLine, u.selected});
    name->placed = true;
  }
}

void MergeUpdateFile(Catalogue* catalogue, BoxHost& boxes) {
  std::string bytes;
  if (!comics::ReadWholeFile(kCatalogueUpdate, &bytes)) return;
  std::vector<CatalogueEntry> update = ParseCatalogue(comics::FromWindowsText(bytes));
  if (update.empty()) {
    boxes.ShowBox({BoxIcon::kError, "Error Message", kEmptyUpdateText});
    return;
  }
  MergeUpdate(&catalogue->entries(), update);
  catalogue->SetUpdateList(std::move(update));

  errno = 0;
  const bool deleted = std::remove(kCatalogueUpdate) == 0;
  const int deleteError = errno;
  boxes.ShowBox({BoxIcon::kInformation, "Success Message", kMergedText});
  if (!deleted) {
    boxes.ShowBox({BoxIcon::kError, "Error Message",
                   kDeleteFailedText + std::string(std::strerror(deleteError))});
  }
}

}  // namespace pikora
