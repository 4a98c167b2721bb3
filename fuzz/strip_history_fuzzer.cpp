// The strip history read from any text: it stays within its bounds, and
// what it writes reads back as the same history.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/core/strip_history.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  funnex::StripHistory history = funnex::StripHistory::Parse(text);
  const std::string written = history.Text();
  Check(funnex::StripHistory::Parse(written).Text() == written, "what is written reads back");
  size_t lines = 0;
  for (char c : written) lines += c == '\n';
  Check(lines <= funnex::kMaxHistoryEntries, "at most the bound of entries");

  // Recording keeps the bound and is found again.
  history.Record("FUZZID", "identifier", 20000);
  const funnex::StripHistory::Entry* entry = history.Find("FUZZID");
  Check(entry != nullptr && entry->identifier == "identifier", "a recorded token is found");
  return 0;
}
