// Pikora.ini read, written and read again: the catalogue that comes back is
// the one written, lines that are no entries included, and a second round
// changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fuzz/fuzz_support.h"
#include "selector/core/catalogue_file.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string disk(reinterpret_cast<const char*>(data), size);
  const pikora::CatalogueText first = pikora::ParseCatalogueText(comics::FromWindowsText(disk));
  for (const pikora::CatalogueEntry& entry : first.entries) {
    Check(!entry.name.empty(), "names not empty");
  }

  const std::string saved =
      comics::ToWindowsText(pikora::FormatCatalogue(first.entries, first.keptLines));
  const pikora::CatalogueText second = pikora::ParseCatalogueText(comics::FromWindowsText(saved));
  Check(second.entries == first.entries, "a saved catalogue reads back as it was");
  Check(second.keptLines == first.keptLines, "lines that are no entries come back where they were");
  Check(comics::ToWindowsText(pikora::FormatCatalogue(second.entries, second.keptLines)) == saved,
        "saving is a fixed point after one round");
  return 0;
}
