/*
 * Decides whether a failed fetch gets one more try and how long to wait before it, then makes at
 * most two fetches. IsWorthASecondTry sorts outcomes by error kind and status, SecondTryPause
 * combines the policy, any Retry-After and the time already spent into a pause or none, and
 * FetchWithRetry runs first try, pause and second try in that order. Pause sleeps in slices of at
 * most kCancelCheck, so setting policy.cancel cuts a wait short within about 20 ms.
 */
#include "reader/fetch/fetch_retry.h"

#include <algorithm>
#include <thread>

#include "web/web_access.h"

namespace funnex {
namespace {

using std::chrono::milliseconds;

// How often a pause looks whether the run was abandoned.
constexpr milliseconds kCancelCheck{20};

bool IsCancelled(const RetryPolicy& policy) {
  // With no cancel flag the run can't be abandoned, and every pause runs its full length.
  return policy.cancel != nullptr && policy.cancel->load();
}

// Waits |pause|, or less when the run is abandoned. False when it was.
bool Pause(milliseconds pause, const RetryPolicy& policy) {
  const auto end = std::chrono::steady_clock::now() + pause;
  while (!IsCancelled(policy)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    // Each sleep is the lesser of the time left and 20 ms; a 500 ms pause, for example, takes 25
    // slices, with the cancel flag read before each one.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now,
                                                                               kCancelCheck));
  }
  return false;
}

}  // namespace

bool IsWorthASecondTry(const FetchOutcome& outcome) {
  switch (outcome.error) {
    case FetchError::kConnect:
    case FetchError::kConnectTimeout:
    case FetchError::kStallTimeout:
    case FetchError::kOverallTimeout:
      return true;
    case FetchError::kNone:
      // With no transport error only the status counts: 503 gets a second try, 404 does not.
      return outcome.status >= 500 || outcome.status == 408 || outcome.status == 429;
    case FetchError::kResolve:
    case FetchError::kTls:
    case FetchError::kTooLarge:
    case FetchError::kRedirect:
    case FetchError::kCancelled:
    case FetchError::kOther:
      break;
  }
  return false;
}

std::optional<milliseconds> SecondTryPause(const FetchOutcome& outcome, milliseconds elapsed,
                                           const RetryPolicy& policy) {
  if (!policy.enabled || !IsWorthASecondTry(outcome)) return std::nullopt;
  milliseconds pause = policy.pause;
  // Only a non-negative Retry-After is taken into account; otherwise the policy's own pause
  // stands.
  if (outcome.retryAfterSeconds >= 0) {
    const milliseconds asked = std::chrono::seconds(outcome.retryAfterSeconds);
    // For example, Retry-After 3 with the default 500 ms pause gives 3000 ms, while 30 exceeds the
    // default 10 s and gives no second try.
    if (asked > policy.longestRetryAfter) return std::nullopt;
    pause = std::max(pause, asked);
  }
  // For example, with a bound of 10000 ms, a first try of 9600 ms and a pause of 500 ms reach
  // 10100, so there is no second try.
  if (elapsed + pause >= policy.overallBound) return std::nullopt;
  return pause;
}

FetchOutcome FetchWithRetry(CWebAccess& web, const HttpRequest& request, const RetryPolicy& policy,
                            std::string* body, size_t maxBytes) {
  const auto start = std::chrono::steady_clock::now();
  body->clear();
  FetchOutcome outcome = web.FetchRequest(request, *body, maxBytes);
  // Only the first try is timed, since the bound decides whether a second one may start.
  const auto elapsed =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  const std::optional<milliseconds> pause = SecondTryPause(outcome, elapsed, policy);
  // When the run is abandoned during the pause, the first try's outcome and body are returned.
  if (!pause || !Pause(*pause, policy)) return outcome;
  // Cleared so that the body holds only the second try's bytes, never a mix of both tries.
  body->clear();
  return web.FetchRequest(request, *body, maxBytes);
}

}  // namespace funnex
