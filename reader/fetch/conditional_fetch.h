#pragma once

// Fetches of strip pages and images that ask again only for what changed,
// with a second try for those that fail. Safe to call from several threads
// at once, with one cache shared among them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "reader/fetch/fetch_cache.h"
#include "reader/fetch/fetch_retry.h"
#include "web/http_client.h"

namespace funnex {

class CWebAccess;

// Fetches the image at |request| into |*body| (replaced), with a second try
// as |policy| allows. When |cache| (may be null) holds the image, the
// request carries its ETag and Last-Modified, and an answer 304 gives the
// cached bytes in |*body| with an outcome as of a whole answer 200: status
// 200, finished, bodySize and contentLength the cached size, the cached
// content type and validators. A whole answer 200 that names an ETag or a
// Last-Modified is kept in |cache|; any other 200 drops what it held. A body
// longer than |maxBytes| ends the fetch like a broken connection.
FetchOutcome FetchImage(CWebAccess& web, const HttpRequest& request, FetchCache* cache,
                        const RetryPolicy& policy, std::string* body, size_t maxBytes = SIZE_MAX);

// What a strip page gave: whether its identifier was found, and the
// identifier.
struct PageCut {
  bool found = false;
  std::string identifier;
};

// Cuts the identifier out of a fetched |page|, whose fetch ended in |outcome|.
using PageCutter = std::function<PageCut(std::string_view page, const FetchOutcome& outcome)>;

// Fetches the strip page at |request|, with a second try as |policy| allows,
// and returns what |cutter| cuts from the last try's page. When |cache| (may
// be null) holds the page for |cutKey| (which tells the rule's marker and
// form apart from any other), the request carries its validators, and an
// answer 304 gives what was cut from it before, without a call to |cutter|.
// A whole answer 200 with an ETag or a Last-Modified is kept in |cache|
// with its cut; any other whole 200 drops what it held. A 304 to a request
// that carried no validators is cut like any answer: its page is empty.
PageCut FetchStripPage(CWebAccess& web, const HttpRequest& request, const std::string& cutKey,
                       FetchCache* cache, const RetryPolicy& policy, const PageCutter& cutter);

// The address of |request| as the cache names it.
std::string CacheAddress(const HttpRequest& request);

}  // namespace funnex
