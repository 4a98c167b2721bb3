// Pikora.ini read, written and read again: the catalogue that comes back is
// the one written, and a second round changes nothing.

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
  const std::vector<pikora::CatalogueEntry> first =
      pikora::ParseCatalogue(comics::FromWindowsText(disk));
  for (const pikora::CatalogueEntry& entry : first) Check(!entry.name.empty(), "names not empty");

  const std::string saved = comics::ToWindowsText(pikora::FormatCatalogue(first));
  const std::vector<pikora::CatalogueEntry> second =
      pikora::ParseCatalogue(comics::FromWindowsText(saved));
  Check(second == first, "a saved catalogue reads back as it was");
  Check(comics::ToWindowsText(pikora::FormatCatalogue(second)) == saved,
        "saving is a fixed point after one round");
  return 0;
}
