#include "reader/core/reader_settings.h"

#include <cstdlib>
#include <string_view>

namespace funnex {
namespace {

// A count from the variable |name|: digits alone, at least 1. Anything else
// leaves |*count| as it was.
void ReadCount(const char* name, size_t* count) {
  const char* value = std::getenv(name);
  if (value == nullptr) return;
  const std::string_view text = value;
  if (text.empty() || text.size() > 4) return;
  size_t parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return;
    parsed = parsed * 10 + static_cast<size_t>(c - '0');
  }
  if (parsed >= 1) *count = parsed;
}

}  // namespace

ReaderSettings ProgramSettings() {
  ReaderSettings settings;
  ReadCount("FUNNEX_FETCHES_IN_FLIGHT", &settings.maxFetchesInFlight);
  ReadCount("FUNNEX_FETCHES_PER_HOST", &settings.maxFetchesPerHost);
  return settings;
}

}  // namespace funnex
