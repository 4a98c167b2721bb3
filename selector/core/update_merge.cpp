#include "selector/core/update_merge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Adds or changes the entries named in |update|; returns the set of its names.
std::unordered_set<std::string_view> AddAndChange(std::vector<CatalogueEntry>* entries,
                                                  const std::vector<CatalogueEntry>& update) {
  std::unordered_map<std::string_view, size_t> firstIndex;
  firstIndex.reserve(entries->size() + update.size());
  // Keys view into |update| only: the entries' own names move when the
  // vector grows.
  std::unordered_set<std::string_view> updateNames;
  updateNames.reserve(update.size());
  for (const CatalogueEntry& u : update) updateNames.insert(u.name);
  for (size_t i = 0; i < entries->size(); ++i) {
    auto found = updateNames.find((*entries)[i].name);
    if (found != updateNames.end()) firstIndex.emplace(*found, i);
  }
  for (const CatalogueEntry& u : update) {
    auto [it, isNew] = firstIndex.emplace(u.name, entries->size());
    if (isNew) {
      entries->push_back(u);
    } else {
      (*entries)[it->second].htmlLine = u.htmlLine;
    }
  }
  return updateNames;
}

}  // namespace

void MergeUpdate(std::vector<CatalogueEntry>* entries, const std::vector<CatalogueEntry>& update) {
  const std::unordered_set<std::string_view> updateNames = AddAndChange(entries, update);
  std::erase_if(*entries,
                [&](const CatalogueEntry& e) { return !updateNames.contains(e.name); });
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
