#include "reader/core/reader_settings.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "reader/fetch/fetch_cache.h"

namespace funnex {
namespace {

// A number from the variable |name|: digits alone, from |least| to
// |most|. Anything else, or no such variable, gives none.
std::optional<size_t> ReadNumber(const char* name, size_t least, size_t most) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  const std::string_view text = value;
  if (text.empty() || text.size() > std::to_string(most).size()) return std::nullopt;
  size_t parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    parsed = parsed * 10 + static_cast<size_t>(c - '0');
  }
  if (parsed < least || parsed > most) return std::nullopt;
  return parsed;
}

// A count from the variable |name|, from 1 to 9999. Anything else leaves
// |*count| as it was.
void ReadCount(const char* name, size_t* count) {
  if (std::optional<size_t> parsed = ReadNumber(name, 1, 9999)) *count = *parsed;
}

}  // namespace

void UseSecondTryAndCache(ReaderSettings& settings) {
  settings.retry.enabled = true;
  if (settings.fetchCacheFolder.empty()) settings.fetchCacheFolder = comics::kFetchCacheFolder;
}

ReaderSettings ProgramSettings() {
  ReaderSettings settings;
  ReadCount("FUNNEX_FETCHES_IN_FLIGHT", &settings.maxFetchesInFlight);
  ReadCount("FUNNEX_FETCHES_PER_HOST", &settings.maxFetchesPerHost);
  if (std::optional<size_t> pause = ReadNumber("FUNNEX_SECOND_TRY", 0, 10000)) {
    settings.retry.enabled = true;
    settings.retry.pause = std::chrono::milliseconds(*pause);
  }
  const char* cache = std::getenv("FUNNEX_FETCH_CACHE");
  if (cache != nullptr && std::string_view(cache) == "1") {
    settings.fetchCacheFolder = comics::kFetchCacheFolder;
  }
  return settings;
}

}  // namespace funnex
