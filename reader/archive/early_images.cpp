#include "reader/archive/early_images.h"

#include "reader/archive/archive_image.h"
#include "reader/archive/archive_markup.h"
#include "web/web_address.h"

namespace funnex {
namespace {

// The first of rules[next ..] whose token stands in |tag|; rules.size()
// when none does.
size_t FirstTokenIn(std::string_view tag, const std::vector<UrlRule>& rules, size_t next) {
  for (size_t i = next; i < rules.size(); ++i) {
    if (!rules[i].token.empty() && tag.find(rules[i].token) != std::string_view::npos) return i;
  }
  return rules.size();
}

}  // namespace

EarlyImages::EarlyImages(const RunAccess& access, FetchPool& pool) : access_(access), pool_(pool) {}

EarlyImages::~EarlyImages() {
  for (auto& [address, fetch] : fetches_) pool_.Wait(fetch.ticket);
}

void EarlyImages::Walked(std::string_view page, const std::vector<UrlRule>& rules, size_t next) {
  for (const ImageSource& source : FindImageSources(page)) {
    if (fetches_.count(source.address) != 0 || IsStripPlaceholder(source.address)) continue;
    // A token stands for text not yet known; where it stands in the tag,
    // its address or even where its address ends may change.
    const std::string_view tag = page.substr(source.tagBegin, source.tagEnd - source.tagBegin);
    auto seen = waiting_.find(tag);
    if (seen != waiting_.end() && seen->second >= next) continue;
    const size_t blocking = FirstTokenIn(tag, rules, next);
    if (blocking < rules.size()) {
      if (seen != waiting_.end()) {
        seen->second = blocking;
      } else {
        waiting_.emplace(std::string(tag), blocking);
      }
      continue;
    }
    HttpRequest request;
    if (!ParseHttpUrl(source.address, &request)) continue;  // read from disk after the walk
    Fetch& fetch = fetches_[source.address];
    fetch.request = std::move(request);
    fetch.ticket = pool_.Add(fetch.request.host, [this, &fetch] {
      fetch.image = FetchArchiveImage(access_, fetch.request);
    });
  }
}

bool EarlyImages::Take(const std::string& address, ArchiveImage* image) {
  auto found = fetches_.find(address);
  if (found == fetches_.end()) return false;
  pool_.Wait(found->second.ticket);
  *image = std::move(found->second.image);
  fetches_.erase(found);
  return true;
}

}  // namespace funnex
