#pragma once

// A second try for fetches that failed in a way that may pass: a connection
// refused or reset, a timeout, or an answer 5xx, 408 or 429. A 4xx other
// than 408 and 429, a name that does not resolve, a TLS failure, a body past
// the cap, a bad redirect and a cancelled run get no second try.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "web/http_client.h"

namespace funnex {

class CWebAccess;

struct RetryPolicy {
  static constexpr std::chrono::milliseconds kPause{500};
  static constexpr std::chrono::seconds kLongestRetryAfter{10};

  // Off: every fetch is asked once, as it always was.
  bool enabled = false;
  // The wait before the second try, when the site names no longer one.
  std::chrono::milliseconds pause = kPause;
  // A Retry-After up to this long is waited for; a longer one means the site
  // wants no visit this run, so there is no second try.
  std::chrono::milliseconds longestRetryAfter = kLongestRetryAfter;
  // Both tries and the pause between them stay within this bound, counted
  // from the start of the first: no second try starts once the first try
  // and the pause would reach it. The second try has the client's own bounds.
  std::chrono::milliseconds overallBound = HttpClientOptions::kOverallTimeout;
  // Set from another thread when the run is abandoned; the pause then ends
  // at once and there is no second try. May be null.
  const std::atomic<bool>* cancel = nullptr;
};

// True when |outcome| failed in a way that a second try may mend.
bool IsWorthASecondTry(const FetchOutcome& outcome);

// The wait before a second try after |outcome|, which took |elapsed|; none
// when |policy| gives it no second try.
std::optional<std::chrono::milliseconds> SecondTryPause(const FetchOutcome& outcome,
                                                        std::chrono::milliseconds elapsed,
                                                        const RetryPolicy& policy);

// Fetches |request| into |*body|, which is replaced by the body of the last
// try; a second try as |policy| allows. The outcome is the last try's. A
// body longer than |maxBytes| ends a try like a broken connection. Safe to
// call from several threads at once.
FetchOutcome FetchWithRetry(CWebAccess& web, const HttpRequest& request, const RetryPolicy& policy,
                            std::string* body, size_t maxBytes = SIZE_MAX);

}  // namespace funnex
