/*
 * Wraps FetchWithRetry in conditional requests: an address's cached ETag and Last-Modified go
 * along with the request, a 304 is answered from the cache, and a whole 200 refreshes or drops the
 * entry. Images keep their bytes in the cache, while strip pages keep only what the cutter took,
 * keyed by address and cut key.
 */
#include "reader/fetch/conditional_fetch.h"

#include <optional>
#include <utility>

#include "web/web_access.h"

namespace funnex {
namespace {

constexpr long kNotModified = 304;

HttpRequest AskIfChanged(const HttpRequest& request, const std::optional<CacheEntry>& cached) {
  HttpRequest asked = request;
  if (cached) {
    asked.ifNoneMatch = cached->etag;
    asked.ifModifiedSince = cached->lastModified;
  }
  return asked;
}

// The answer must also be error-free and complete(), so a cut-off 200 never reaches the cache.
bool IsWhole200(const FetchOutcome& outcome) {
  return outcome.status == 200 && outcome.error == FetchError::kNone && outcome.complete();
}

bool HasValidators(const FetchOutcome& outcome) {
  return !outcome.etag.empty() || !outcome.lastModified.empty();
}

}  // namespace

std::string CacheAddress(const HttpRequest& request) {
  std::string address = request.scheme + "://" + request.host;
  if (request.port != 0) address += ":" + std::to_string(request.port);
  return address + request.path;
}

FetchOutcome FetchImage(CWebAccess& web, const HttpRequest& request, FetchCache* cache,
                        const RetryPolicy& policy, std::string* body, size_t maxBytes) {
  const std::string address = CacheAddress(request);
  std::string cachedBody;
  std::optional<CacheEntry> cached;
  if (cache != nullptr) cached = cache->FindImage(address, &cachedBody);
  // Bytes past the caller's cap are never handed out, cached or not.
  if (cached && cachedBody.size() > maxBytes) cached.reset();

  FetchOutcome outcome = FetchWithRetry(web, AskIfChanged(request, cached), policy, body, maxBytes);
  if (cache == nullptr) return outcome;
  // Only a 304 to a request that carried cached validators is answered here; any other 304 fails
  // the 200 check below and comes back unchanged.
  if (outcome.status == kNotModified && cached) {
    *body = std::move(cachedBody);
    outcome.status = 200;
    outcome.finished = true;
    outcome.error = FetchError::kNone;
    // Both sizes become the cached length, so the outcome reads as a whole answer of that size.
    outcome.bodySize = outcome.contentLength = static_cast<long long>(body->size());
    outcome.contentType = cached->contentType;
    outcome.etag = cached->etag;
    outcome.lastModified = cached->lastModified;
    return outcome;
  }
  if (!IsWhole200(outcome)) return outcome;
  if (HasValidators(outcome)) {
    CacheEntry entry;
    entry.etag = outcome.etag;
    entry.lastModified = outcome.lastModified;
    entry.contentType = outcome.contentType;
    cache->StoreImage(address, entry, *body);
  } else {
    // An older entry is dropped, since its validators belong to bytes that may no longer match.
    cache->ForgetImage(address);
  }
  return outcome;
}

PageCut FetchStripPage(CWebAccess& web, const HttpRequest& request, const std::string& cutKey,
                       FetchCache* cache, const RetryPolicy& policy, const PageCutter& cutter) {
  const std::string address = CacheAddress(request);
  std::optional<CacheEntry> cached;
  if (cache != nullptr) cached = cache->FindPage(address, cutKey);

  std::string page;
  const FetchOutcome outcome = FetchWithRetry(web, AskIfChanged(request, cached), policy, &page);
  if (outcome.status == kNotModified && cached) return {cached->found, cached->identifier};
  // The cutter also sees failed tries, so it decides what such a fetch yields.
  PageCut cut = cutter(page, outcome);
  if (cache == nullptr || !IsWhole200(outcome)) return cut;
  if (HasValidators(outcome)) {
    CacheEntry entry;
    entry.etag = outcome.etag;
    entry.lastModified = outcome.lastModified;
    entry.found = cut.found;
    entry.identifier = cut.identifier;
    cache->StorePage(address, cutKey, entry);
  } else {
    cache->ForgetPage(address, cutKey);
  }
  return cut;
}

}  // namespace funnex
