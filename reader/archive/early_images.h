#pragma once

// The archive's images asked for while the walk still runs. An image whose
// address on the page is final is fetched at once, beside the strip pages
// still under way and within the same limits, so a day's wait is about one
// page and one image rather than all the pages and then all the images.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reader/archive/archive.h"
#include "reader/core/rule_file.h"
#include "reader/core/walk_watcher.h"
#include "reader/fetch/fetch_pool.h"

namespace funnex {

// Watches the walk and fetches on |pool|, the walk's own. Whatever it
// fetched for an address the final page does not show is dropped unused;
// an address it never asked for is left to ArchiveDay, which fetches it
// after the walk, so what is filed never depends on this.
//
// Owned and called by the walk's thread.
class EarlyImages : public WalkWatcher {
 public:
  // |access| and |pool| must outlive this.
  EarlyImages(const RunAccess& access, FetchPool& pool);
  // Waits for the fetches it started.
  ~EarlyImages() override;

  EarlyImages(const EarlyImages&) = delete;
  EarlyImages& operator=(const EarlyImages&) = delete;

  // Asks for each remote image of |page| whose address is final: an <img>
  // tag in which no token of rules[next ..] stands any more. A failed
  // strip's placeholder is never asked for.
  void Walked(std::string_view page, const std::vector<UrlRule>& rules, size_t next) override;

  // True when |address| was asked for and is not yet taken.
  bool Asked(const std::string& address) const { return fetches_.count(address) != 0; }

  // Sets |*image| to what was fetched for |address|, waiting for it if need
  // be. False, leaving |*image| alone, when |address| was not asked for.
  bool Take(const std::string& address, ArchiveImage* image);

  FetchPool& pool() { return pool_; }

 private:
  struct Fetch {
    FetchPool::Ticket ticket = 0;
    HttpRequest request;
    ArchiveImage image;
  };

  const RunAccess& access_;
  FetchPool& pool_;
  // By address. A map's elements stay where they are while fetches write them.
  std::map<std::string, Fetch> fetches_;
  // Tag texts seen with a token still in them, and the first rule whose
  // token stands there: looked at again only once that rule has had its turn.
  std::map<std::string, size_t, std::less<>> waiting_;
};

}  // namespace funnex
