// A catalogue merged with an update. Every name of the update ends up in the
// catalogue (as often as the catalogue held it, at least once); an entry that both hold keeps its
// place and its choice, and nothing of the catalogue is lost except names the update dropped.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "selector/core/catalogue_file.h"
#include "selector/core/update_merge.h"

using comics::fuzz::Check;
using pikora::CatalogueEntry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<CatalogueEntry> entries = pikora::ParseCatalogue(input.ConsumeRandomLengthString());
  const std::vector<CatalogueEntry> update =
      pikora::ParseCatalogue(input.ConsumeRemainingBytesAsString());
  // An update without entries is refused before any merge.
  if (update.empty()) return 0;

  const std::vector<CatalogueEntry> before = entries;
  pikora::MergeUpdate(&entries, update);

  std::set<std::string> offered;
  for (const CatalogueEntry& entry : update) offered.insert(entry.name);
  std::map<std::string, size_t> had, has;
  for (const CatalogueEntry& entry : before) ++had[entry.name];
  for (const CatalogueEntry& entry : entries) {
    Check(offered.count(entry.name) == 1, "only names of the update stay");
    ++has[entry.name];
  }
  for (const std::string& name : offered) {
    Check(has[name] == std::max<size_t>(had[name], 1), "every name of the update is there once");
  }

  // The kept entries are the catalogue's, in its order, with their choices.
  size_t next = 0;
  for (const CatalogueEntry& old : before) {
    if (offered.count(old.name) == 0) continue;
    Check(next < entries.size(), "a kept entry is not lost");
    Check(entries[next].name == old.name && entries[next].selected == old.selected,
          "a kept entry keeps its place and choice");
    ++next;
  }
  return 0;
}
