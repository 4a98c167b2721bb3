#include "selector/core/update_merge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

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
  size_t lastIndex;      // in the update: its HTML line is the one taken
  bool placed = false;   // an entry of the catalogue already stands for it
};

}  // namespace

void MergeUpdate(std::vector<CatalogueEntry>* entries, const std::vector<CatalogueEntry>& update) {
  std::unordered_map<std::string_view, UpdateName> names;
  names.reserve(update.size());
  for (size_t i = 0; i < update.size(); ++i) names.insert_or_assign(update[i].name, UpdateName{i});

  // The first catalogue entry of each name the update holds takes its new
  // HTML line; later entries of that name stay as they are; entries of
  // other names go. The entries left keep their order.
  size_t kept = 0;
  for (CatalogueEntry& entry : *entries) {
    auto found = names.find(entry.name);
    if (found == names.end()) continue;
    if (!found->second.placed) {
      entry.htmlLine = update[found->second.lastIndex].htmlLine;
      found->second.placed = true;
    }
    if (&(*entries)[kept] != &entry) (*entries)[kept] = std::move(entry);
    ++kept;
  }
  entries->resize(kept);

  // Names new to the catalogue follow in update order, each at its first
  // occurrence and with that line's flag.
  for (const CatalogueEntry& u : update) {
    UpdateName& name = names.find(u.name)->second;
    if (name.placed) continue;
    entries->push_back({u.name, update[name.lastIndex].htmlLine, u.selected});
    name.placed = true;
  }
}

void MergeUpdateFile(Catalogue* catalogue, BoxHost& boxes) {
  std::string bytes;
  if (!comics::ReadWholeFile(kUpdateFileName, &bytes)) return;
  std::vector<CatalogueEntry> update = ParseCatalogue(comics::FromWindowsText(bytes));
  if (update.empty()) {
    boxes.ShowBox({BoxIcon::kError, "Error Message", kEmptyUpdateText});
    return;
  }
  MergeUpdate(&catalogue->entries(), update);
  catalogue->SetUpdateList(std::move(update));

  errno = 0;
  const bool deleted = std::remove(kUpdateFileName) == 0;
  const int deleteError = errno;
  boxes.ShowBox({BoxIcon::kInformation, "Success Message", kMergedText});
  if (!deleted) {
    boxes.ShowBox({BoxIcon::kError, "Error Message",
                   kDeleteFailedText + std::string(std::strerror(deleteError))});
  }
}

}  // namespace pikora
