// The fetch cache's index read from any bytes, with small bounds: what is
// kept stays within them, nothing outside the folder is touched, and the
// index it writes is read back the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "reader/fetch/fetch_cache.h"

using comics::fuzz::Check;
namespace fs = std::filesystem;

namespace {

std::string ReadIndex() {
  std::ifstream in("cache/index.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each entry's kind, address and cut, in the index's order.
std::vector<std::string> Keys(const std::string& index) {
  std::vector<std::string> keys;
  size_t at = index.find('\n');
  while (at != std::string::npos && at + 1 < index.size()) {
    const size_t end = index.find('\n', at + 1);
    const std::string line = index.substr(at + 1, end - at - 1);
    size_t tabs = 0, cut = 0;
    while (cut < line.size() && tabs < 3) tabs += line[cut++] == '\t';
    keys.push_back(line.substr(0, cut));
    at = end;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  comics::fuzz::EnterScratchDirectory();
  fs::remove_all("cache");
  fs::create_directory("cache");
  std::ofstream("cache/index.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::ofstream("outside.txt") << "kept";

  const funnex::FetchCache::Limits limits{4, 1024};
  {
    funnex::FetchCache cache("cache", limits);
    // A store marks the index changed, so Save writes what was kept.
    cache.StorePage("http://fuzz.example/", "marker", funnex::CacheEntry{"\"e\"", "", true, "id", ""});
    Check(cache.Save(), "the index is written");
  }
  const std::string first = ReadIndex();
  size_t lines = 0;
  for (char c : first) lines += c == '\n';
  Check(lines >= 2 && lines <= 1 + limits.maxEntries, "entries within the bound");
  {
    funnex::FetchCache cache("cache", limits);
    Check(cache.FindPage("http://fuzz.example/", "marker").has_value(), "the newest entry stays");
    cache.StorePage("http://fuzz.example/", "marker", funnex::CacheEntry{"\"e\"", "", true, "id", ""});
    Check(cache.Save(), "the index is written again");
  }
  // The generations differ; the entries are the same.
  Check(Keys(ReadIndex()) == Keys(first), "the written index reads back");
  Check(fs::exists("outside.txt"), "nothing outside the folder is touched");
  return 0;
}
