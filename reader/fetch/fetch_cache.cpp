/*
 * Keeps the validators of conditional fetches in one folder: index.txt holds one line of
 * tab-separated, percent-escaped fields per entry, and each image's bytes sit in a .bin file of
 * their own. Entries live in a map guarded by mutex_, each tagged with the generation of the run
 * that last used it, and KeepWithinLimits evicts the oldest generations when the entry count or
 * byte total is over the limits. The constructor loads the index; Save writes it back, then
 * removes body files it no longer names.
 */
#include "reader/fetch/fetch_cache.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text_file.h"
#include "common/text_util.h"

namespace funnex {
namespace {

constexpr char kIndexFile[] = "index.txt";
constexpr std::string_view kHeader = "funnex fetch cache 1 ";
// Kind, address, cut, generation, ETag, Last-Modified, found, identifier, content type, body file
// and body size, in the order Save writes them.
constexpr size_t kFieldCount = 11;
// An index larger than its bounds allow was not written by us.
constexpr size_t kMaxIndexSize = FetchCache::kMaxEntries * 6 * FetchCache::kMaxFieldSize;

// Escapes only '%' and the three bytes that would break the tab and line layout of the index, so
// "a\tb%" is written as "a%09b%25".
std::string Escape(std::string_view field) {
  std::string escaped;
  escaped.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '%': escaped += "%25"; break;
      case '\t': escaped += "%09"; break;
      case '\r': escaped += "%0D"; break;
      case '\n': escaped += "%0A"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// False for a "%" that is not one of the four escapes.
bool Unescape(std::string_view field, std::string* text) {
  text->clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      text->push_back(field[i]);
      continue;
    }
    // substr stops at the field's end, so a trailing "%" or "%0" gives a short code that matches
    // nothing; lower-case codes are refused too.
    const std::string_view code = field.substr(i + 1, 2);
    if (code == "25") {
      text->push_back('%');
    } else if (code == "09") {
      text->push_back('\t');
    } else if (code == "0D") {
      text->push_back('\r');
    } else if (code == "0A") {
      text->push_back('\n');
    } else {
      return false;
    }
    i += 2;
  }
  return true;
}

bool ParseNumber(std::string_view text, uint64_t* number) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
  return error == std::errc() && end == text.data() + text.size();
}

using comics::Split;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A name this cache gives its files of bytes: 16 hex digits, "-", digits,
// ".bin". Nothing else in the folder is ever read or removed as one.
bool IsBodyFileName(std::string_view name) {
  // 22 is the shortest such name, 16 + 1 + 1 + 4: in "0123456789abcdef-7.bin" the digits are
  // substr(17, 22 - 21), that is "7".
  if (name.size() < 22 || name.substr(name.size() - 4) != ".bin" || name[16] != '-') return false;
  for (size_t i = 0; i < 16; ++i) {
    if (!IsHex(name[i])) return false;
  }
  uint64_t number = 0;
  return ParseNumber(name.substr(17, name.size() - 21), &number);
}

// A file left by a write of bytes that never ended: NAME.bin.tmpN.
bool IsLeftoverFileName(std::string_view name) {
  // rfind takes the last ".tmp", so NAME.bin.tmp3 splits into NAME.bin and the number "3".
  const size_t tmp = name.rfind(".tmp");
  uint64_t number = 0;
  return tmp != std::string_view::npos && IsBodyFileName(name.substr(0, tmp)) &&
         ParseNumber(name.substr(tmp + 4), &number);
}

bool Fits(const CacheEntry& entry, const std::string& address, const std::string& cut) {
  for (const std::string* field : {&entry.etag, &entry.lastModified, &entry.identifier,
                                   &entry.contentType, &address, &cut}) {
    if (field->size() > FetchCache::kMaxFieldSize) return false;
  }
  return true;
}

std::string RandomHex16() {
  std::random_device random;
  const uint64_t value = (static_cast<uint64_t>(random()) << 32) ^ random();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 0; i < 16; ++i) hex[i] = kDigits[(value >> (60 - 4 * i)) & 0xF];
  return hex;
}

std::string PageKey(const std::string& address, const std::string& cut) {
  return "P\t" + Escape(address) + "\t" + Escape(cut);
}

std::string ImageKey(const std::string& address) { return "I\t" + Escape(address) + "\t"; }

}  // namespace

FetchCache::FetchCache(std::string folder) : FetchCache(std::move(folder), Limits()) {}

FetchCache::FetchCache(std::string folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits), instance_(RandomHex16()) {
  Load();
}

std::string FetchCache::IndexPath() const {
  return (std::filesystem::path(folder_) / kIndexFile).string();
}

void FetchCache::Load() {
  std::string bytes;
  if (!comics::ReadWholeFile(IndexPath(), &bytes) || bytes.size() > kMaxIndexSize) return;
  const std::string text = comics::FromWindowsText(bytes);
  std::vector<std::string_view> kept = Split(text, '\n');
  uint64_t generation = 0;
  if (kept.empty() || kept[0].substr(0, kHeader.size()) != kHeader ||
      !ParseNumber(kept[0].substr(kHeader.size()), &generation)) {
    return;
  }
  // This run's uses are tagged one past the saved generation: a header ending in 41 makes this run
  // generation 42, so entries touched now outrank everything read in.
  generation_ = generation + 1;
  for (size_t i = 1; i < kept.size(); ++i) {
    const std::vector<std::string_view> fields = Split(kept[i], '\t');
    if (fields.size() != kFieldCount || (fields[0] != "P" && fields[0] != "I")) continue;
    Stored stored;
    std::string address, cut;
    uint64_t found = 0;
    // An entry newer than its index's own header is refused, as are bad escapes and a found flag
    // other than 0 or 1.
    if (!Unescape(fields[1], &address) || !Unescape(fields[2], &cut) ||
        !ParseNumber(fields[3], &stored.generation) || stored.generation > generation ||
        !Unescape(fields[4], &stored.entry.etag) ||
        !Unescape(fields[5], &stored.entry.lastModified) || !ParseNumber(fields[6], &found) ||
        found > 1 || !Unescape(fields[7], &stored.entry.identifier) ||
        !Unescape(fields[8], &stored.entry.contentType) || !ParseNumber(fields[10], &stored.bodySize)) {
      continue;
    }
    stored.entry.found = found == 1;
    if (fields[0] == "I") {
      // The name check keeps separators out of bodyFile, so the path FindImage builds stays inside
      // the folder.
      if (!IsBodyFileName(fields[9])) continue;
      stored.bodyFile = fields[9];
    } else {
      stored.bodySize = 0;
    }
    if (!Fits(stored.entry, address, cut)) continue;
    const Key key = fields[0] == "P" ? PageKey(address, cut) : ImageKey(address);
    const uint64_t size = stored.bodySize;
    if (entries_.emplace(key, std::move(stored)).second) bodyBytes_ += size;
  }
  // KeepWithinLimits expects the mutex held; changed_ is reset after it, so loading alone does not
  // make Save rewrite the index.
  std::lock_guard lock(mutex_);
  KeepWithinLimits();
  changed_ = false;
}

std::optional<CacheEntry> FetchCache::FindPage(const std::string& address, const std::string& cut) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(PageKey(address, cut));
  if (found == entries_.end()) return std::nullopt;
  // A hit moves the entry into this run's generation, behind older entries for eviction; the index
  // needs rewriting only when the generation really changed.
  if (found->second.generation != generation_) changed_ = true;
  found->second.generation = generation_;
  return found->second.entry;
}

void FetchCache::StorePage(const std::string& address, const std::string& cut,
                           const CacheEntry& entry) {
  if (!Fits(entry, address, cut)) {
    ForgetPage(address, cut);
    return;
  }
  Stored stored;
  stored.entry = entry;
  stored.entry.contentType.clear();
  stored.generation = generation_;
  Put(PageKey(address, cut), std::move(stored));
}

void FetchCache::ForgetPage(const std::string& address, const std::string& cut) {
  Erase(PageKey(address, cut));
}

std::optional<CacheEntry> FetchCache::FindImage(const std::string& address, std::string* body) {
  Stored stored;
  {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(ImageKey(address));
    if (found == entries_.end()) return std::nullopt;
    stored = found->second;
  }
  // Read outside the lock, so that images are read side by side.
  const std::string path = (std::filesystem::path(folder_) / stored.bodyFile).string();
  // A file that is missing or not of the recorded size drops the entry, and the caller sees a
  // miss.
  if (!comics::ReadWholeFile(path, body) || body->size() != stored.bodySize) {
    body->clear();
    Erase(ImageKey(address));
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  // Looked up again, as another thread may have replaced or erased the entry during the read; only
  // what holds the key now is touched, and the bytes read are still returned.
  auto found = entries_.find(ImageKey(address));
  if (found != entries_.end() && found->second.generation != generation_) {
    found->second.generation = generation_;
    changed_ = true;
  }
  return stored.entry;
}

void FetchCache::StoreImage(const std::string& address, const CacheEntry& entry,
                            std::string_view body) {
  // A body above the whole byte budget would only be evicted again at once.
  if (!Fits(entry, address, "") || body.size() > limits_.maxBodyBytes) {
    ForgetImage(address);
    return;
  }
  Stored stored;
  stored.entry = entry;
  stored.entry.found = false;
  stored.entry.identifier.clear();
  stored.generation = generation_;
  stored.bodySize = body.size();
  {
    std::lock_guard lock(mutex_);
    // bodiesMade_ is shared, so the name is taken under the lock; every call gets a new file, and
    // the file of an entry it replaces is left for Save to remove.
    stored.bodyFile = NewBodyFile();
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  const std::string path = (std::filesystem::path(folder_) / stored.bodyFile).string();
  if (!comics::WriteFileSafely(path, body).ok()) {
    ForgetImage(address);
    return;
  }
  // Put comes only after the file is written, so the map never names bytes that are not yet on
  // disk.
  Put(ImageKey(address), std::move(stored));
}

void FetchCache::ForgetImage(const std::string& address) { Erase(ImageKey(address)); }

bool FetchCache::Save() {
  std::string index;
  std::vector<std::string> kept;
  {
    std::lock_guard lock(mutex_);
    KeepWithinLimits();
    if (changed_) {
      index = std::string(kHeader) + std::to_string(generation_) + "\n";
      for (const auto& [key, stored] : entries_) {
        const CacheEntry& e = stored.entry;
        index += key + "\t" + std::to_string(stored.generation) + "\t" + Escape(e.etag) + "\t" +
                 Escape(e.lastModified) + "\t" + (e.found ? "1" : "0") + "\t" +
                 Escape(e.identifier) + "\t" + Escape(e.contentType) + "\t" + stored.bodyFile +
                 "\t" + std::to_string(stored.bodySize) + "\n";
      }
    }
    for (const auto& [key, stored] : entries_) {
      if (!stored.bodyFile.empty()) kept.push_back(stored.bodyFile);
    }
  }
  if (!index.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    // A failed write returns before any file is removed, and changed_ stays set for a later Save.
    if (!comics::WriteFileSafely(IndexPath(), comics::ToWindowsText(index)).ok()) return false;
    std::lock_guard lock(mutex_);
    changed_ = false;
  }
  // Only once the index no longer names them do unused bytes go.
  std::error_code error;
  // A folder that can't be listed leaves every file in place, and Save still returns true.
  for (const auto& file : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = file.path().filename().string();
    if (!IsBodyFileName(name) && !IsLeftoverFileName(name)) continue;
    if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
    std::error_code ignored;
    std::filesystem::remove(file.path(), ignored);
  }
  return true;
}

void FetchCache::Put(Key key, Stored stored) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    // A replaced entry's bytes leave the total before the new size is added, keeping bodyBytes_
    // equal to the sum over the map.
    bodyBytes_ -= found->second.bodySize;
    entries_.erase(found);
  }
  bodyBytes_ += stored.bodySize;
  entries_.emplace(std::move(key), std::move(stored));
  KeepWithinLimits();
  changed_ = true;
}

void FetchCache::Erase(const Key& key) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end()) return;
  bodyBytes_ -= found->second.bodySize;
  entries_.erase(found);
  changed_ = true;
}

void FetchCache::KeepWithinLimits() {
  // Called with mutex_ held. With maxEntries 2 and entries of generations 3, 5 and 5, only the
  // generation 3 entry is removed.
  if (entries_.size() <= limits_.maxEntries && bodyBytes_ <= limits_.maxBodyBytes) return;
  // Oldest use first; among entries of one generation, in key order. One
  // sort for the whole eviction: an index read from disk may hold far more
  // entries than the bound.
  std::vector<std::map<Key, Stored>::iterator> byAge;
  byAge.reserve(entries_.size());
  for (auto it = entries_.begin(); it != entries_.end(); ++it) byAge.push_back(it);
  std::stable_sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) {
    return a->second.generation < b->second.generation;
  });
  for (auto oldest : byAge) {
    if (entries_.size() <= limits_.maxEntries && bodyBytes_ <= limits_.maxBodyBytes) break;
    // Erasing from a std::map leaves the other saved iterators valid, so the loop can go on over
    // byAge.
    bodyBytes_ -= oldest->second.bodySize;
    entries_.erase(oldest);
    changed_ = true;
  }
}

std::string FetchCache::NewBodyFile() {
  // Called with mutex_ held. The counter steps before use, and a result such as
  // "0123456789abcdef-7.bin" passes IsBodyFileName.
  return instance_ + "-" + std::to_string(++bodiesMade_) + ".bin";
}

}  // namespace funnex
