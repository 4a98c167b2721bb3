#pragma once

// Recovery when a web rule breaks: the page reader's view of which image on
// a fetched page is the strip. The core only declares it; the page reader
// (Linux only) implements it, and a run without one recovers nothing.

#include <optional>
#include <string>
#include <string_view>

#include "reader/core/rule_file.h"

namespace funnex {

// The strip a page reader found on a page whose rule gave nothing.
struct FoundStrip {
  std::string address;  // absolute http or https
  std::string reasons;  // why it was chosen, in words ("og:image, <img> in \"comic\"")
  // The comics.ini line of the whole-address form, for the rule's own token,
  // host and path, that gives |address| on this page.
  std::string ruleLine;
  // Only the page's description (og:image, twitter:image, JSON-LD) names
  // it, no <img> shows it: it may be a card made for sharing.
  bool describedOnly = false;
};

class StripFinder {
 public:
  virtual ~StripFinder() = default;

  // The image of |page|, fetched for |rule| and finally from |pageUrl|, that
  // is clearly the page's strip; nothing when no image is, when the best is
  // a decoy, or when no rule of the whole-address form reaches it. Asks
  // nothing of the web. Called from several fetching threads at once.
  virtual std::optional<FoundStrip> Find(std::string_view page, const std::string& pageUrl,
                                         const UrlRule& rule) const = 0;
};

}  // namespace funnex
