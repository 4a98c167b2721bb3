#pragma once

// What the reader remembers of earlier fetches, so that it asks a site only
// for what changed: per address the ETag and Last-Modified of the last whole
// answer, and what that answer gave. For a strip page that is the
// identifier cut from it; for an image, its bytes.
//
// The cache is a folder in the comics directory: index.txt, a Windows text
// file whose first line is "funnex fetch cache 1 GENERATION" and whose other
// lines are one entry each, eleven fields split by tabs (kind "P" or "I",
// address, cut, generation of last use, ETag, Last-Modified, found "0" or
// "1", identifier, content type, body file, body size; "%", tab, CR and LF
// written as %25, %09, %0D and %0A), and one file of bytes per image,
// named by 16 hex digits, "-", a number and ".bin". An index that can't be read is taken as an
// empty cache and replaced at the next save; a line that can't be read is
// dropped. The cache is bounded in entries and in bytes of images: when
// either bound is passed, the entries used longest ago go first.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>


namespace funnex {

struct CacheEntry {
  std::string etag;
  std::string lastModified;
  // A strip page's: whether the cut found an identifier, and the identifier.
  bool found = false;
  std::string identifier;
  // An image's content type, as its site announced it.
  std::string contentType;
};

class FetchCache {
 public:
  static constexpr size_t kMaxEntries = 1000;
  static constexpr uint64_t kMaxBodyBytes = 32ULL << 20;
  // Longer fields are not worth remembering; such answers are not kept.
  static constexpr size_t kMaxFieldSize = 4096;

  struct Limits {
    size_t maxEntries = kMaxEntries;
    uint64_t maxBodyBytes = kMaxBodyBytes;
  };

  // Reads the cache kept in |folder|. Nothing is written before Save.
  explicit FetchCache(std::string folder);
  FetchCache(std::string folder, Limits limits);

  FetchCache(const FetchCache&) = delete;
  FetchCache& operator=(const FetchCache&) = delete;

  // The entry of the page at |address| as cut by |cut| (the rule's marker
  // and form, in any spelling that tells them apart), if any.
  std::optional<CacheEntry> FindPage(const std::string& address, const std::string& cut);
  // Remembers |entry| for the page, in place of what was there.
  void StorePage(const std::string& address, const std::string& cut, const CacheEntry& entry);
  void ForgetPage(const std::string& address, const std::string& cut);

  // The entry of the image at |address| and its bytes in |*body|; none when
  // there is no entry or its bytes are gone.
  std::optional<CacheEntry> FindImage(const std::string& address, std::string* body);
  // Remembers |entry| and |body| for the image, in place of what was there.
  // An image past the cache's bound of bytes, or one whose bytes can't be
  // written, is not remembered.
  void StoreImage(const std::string& address, const CacheEntry& entry, std::string_view body);
  void ForgetImage(const std::string& address);

  // Writes the index, if anything changed since it was read, and removes
  // the files of bytes that no entry holds. False when the index can't be
  // written; the old one then stays whole.
  // REQUIRES: no StoreImage under way on another thread.
  bool Save();

  // The other methods may be called from several threads at once.

 private:
  struct Stored {
    CacheEntry entry;
    uint64_t generation = 0;  // of the run that last used it
    std::string bodyFile;     // an image's, in the folder
    uint64_t bodySize = 0;
  };
  using Key = std::string;  // kind, address and cut

  void Load();
  void Put(Key key, Stored stored);
  void Erase(const Key& key);
  void KeepWithinLimits();  // REQUIRES: mutex_ held
  std::string IndexPath() const;
  std::string NewBodyFile();  // REQUIRES: mutex_ held

  const std::string folder_;
  const Limits limits_;
  // Unique to this instance, so that two runs at once never write one file.
  const std::string instance_;
  std::mutex mutex_;
  std::map<Key, Stored> entries_;
  uint64_t generation_ = 1;
  uint64_t bodyBytes_ = 0;
  size_t bodiesMade_ = 0;
  bool changed_ = false;
};

}  // namespace funnex
