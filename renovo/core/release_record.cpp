#include "renovo/core/release_record.h"

#include <algorithm>

#include "reader/core/version_text.h"

namespace renovo {
namespace {

constexpr std::string_view kDataPrefix = "data ";
constexpr std::string_view kComicsPrefix = "comics.ini ";

bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ParseReleaseRecord(std::string_view text, ReleaseRecord* record) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view data = text.substr(0, end);
  std::string_view hash = text.substr(end + 1);
  if (data.ends_with('\r')) data.remove_suffix(1);
  if (hash.ends_with('\n')) hash.remove_suffix(1);
  if (hash.ends_with('\r')) hash.remove_suffix(1);
  if (!data.starts_with(kDataPrefix) || !hash.starts_with(kComicsPrefix)) return false;
  data.remove_prefix(kDataPrefix.size());
  hash.remove_prefix(kComicsPrefix.size());
  if (!IsDigits(data) || hash.size() != 64) return false;
  record->data = funnex::AtoiValue(data);
  record->comicsIniSha256 = hash;
  return true;
}

std::string ReleaseRecordText(const ReleaseRecord& record) {
  return "data " + std::to_string(record.data) + "\ncomics.ini " + record.comicsIniSha256 + "\n";
}

}  // namespace renovo
