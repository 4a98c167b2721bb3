// The second try: when a failed fetch gets one, how long it waits, and the
// curl client against loopback sites that fail once and then answer.

#include "reader/fetch/fetch_retry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "fault_server.h"
#include "scripted_site.h"
#include "web/web_access.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testing::ScriptedSite;
using Clock = std::chrono::steady_clock;

// Builds an outcome that was sent and finished with the given status. The default -1 is what the
// "without Retry-After" case passes, so it stands for no header.
FetchOutcome Answered(long status, long retryAfter = -1) {
  FetchOutcome outcome;
  outcome.sent = outcome.finished = true;
  outcome.status = status;
  outcome.retryAfterSeconds = retryAfter;
  return outcome;
}

// Builds an outcome that ended in an error. It counts as sent only when a status arrived, as for a
// connection reset in the middle of a 200 body. The finished flag is left at its default.
FetchOutcome Failed(FetchError error, long status = 0) {
  FetchOutcome outcome;
  outcome.sent = status != 0;
  outcome.status = status;
  outcome.error = error;
  return outcome;
}

// The table states which outcomes get a second try and the expected pause. Retry-After is never
// shorter than the policy pause: 0 gives 500 ms, while 3 gives 3000 ms and 10 gives 10000 ms. 11
// seconds gets no try. The bound cases are 59.6 s plus the 500 ms pause, and 55 s plus a 5 s
// Retry-After landing exactly at 60 s; neither gets a try. Resolve, TLS, size, redirect, cancel
// and other errors, and a default outcome that was never sent, get none either.
TEST(SecondTryPauseTest, WhichFailuresGetOneAndAfterHowLong) {
  RetryPolicy policy;
  policy.enabled = true;
  policy.pause = 500ms;
  const struct {
    const char* what;
    FetchOutcome outcome;
    milliseconds elapsed;
    std::optional<milliseconds> pause;
  } cases[] = {
      {"200", Answered(200), 10ms, std::nullopt},
      {"304", Answered(304), 10ms, std::nullopt},
      {"404", Answered(404), 10ms, std::nullopt},
      {"403", Answered(403), 10ms, std::nullopt},
      {"408", Answered(408), 10ms, 500ms},
      {"500", Answered(500), 10ms, 500ms},
      {"503", Answered(503), 10ms, 500ms},
      {"429 without Retry-After", Answered(429), 10ms, 500ms},
      {"429 with a shorter Retry-After", Answered(429, 0), 10ms, 500ms},
      {"429 with Retry-After 3", Answered(429, 3), 10ms, 3000ms},
      {"503 with Retry-After 10", Answered(503, 10), 10ms, 10000ms},
      {"429 with Retry-After 11", Answered(429, 11), 10ms, std::nullopt},
      {"reset in the body of a 200", Failed(FetchError::kConnect, 200), 10ms, 500ms},
      {"refused", Failed(FetchError::kConnect), 10ms, 500ms},
      {"connect timeout", Failed(FetchError::kConnectTimeout), 20s, 500ms},
      {"stall timeout", Failed(FetchError::kStallTimeout), 30s, 500ms},
      {"overall timeout", Failed(FetchError::kOverallTimeout), 60s, std::nullopt},
      {"a pause that would pass the bound", Failed(FetchError::kStallTimeout), 59600ms,
       std::nullopt},
      {"Retry-After that would pass the bound", Answered(503, 5), 55s, std::nullopt},
      {"name not resolved", Failed(FetchError::kResolve), 10ms, std::nullopt},
      {"TLS", Failed(FetchError::kTls), 10ms, std::nullopt},
      {"too large", Failed(FetchError::kTooLarge, 200), 10ms, std::nullopt},
      {"redirects", Failed(FetchError::kRedirect, 302), 10ms, std::nullopt},
      {"cancelled", Failed(FetchError::kCancelled), 10ms, std::nullopt},
      {"anything else", Failed(FetchError::kOther), 10ms, std::nullopt},
      {"an address never asked", FetchOutcome{}, 0ms, std::nullopt},
  };
  for (const auto& c : cases) {
    // The case name is streamed into the failure message, because a bare loop would not say which
    // row broke.
    EXPECT_EQ(SecondTryPause(c.outcome, c.elapsed, policy), c.pause) << c.what;
  }
  // A switched-off policy must refuse even a plain 503, which the enabled policy above pauses for.
  policy.enabled = false;
  EXPECT_EQ(SecondTryPause(Answered(503), 10ms, policy), std::nullopt);
}

class FetchWithRetryTest : public ::testing::Test {
 protected:
  // Builds a real curl-backed client rather than a fake, so these tests cross an actual loopback
  // socket. The failure text from client creation ends up in the assertion message.
  CWebAccess Web(int port) {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient({}, &failure);
    EXPECT_NE(client, nullptr) << failure;
    return CWebAccess(std::move(client), port);
  }
  static HttpRequest Request(int port, const std::string& path) {
    HttpRequest request;
    request.host = "127.0.0.1";
    request.port = port;
    request.path = path;
    return request;
  }
  // The short default pause of 20 ms keeps the retrying cases fast. RetryAfterIsWaitedFor relies
  // on it being well under the one second the site asks for.
  static RetryPolicy Policy(milliseconds pause = 20ms) {
    RetryPolicy policy;
    policy.enabled = true;
    policy.pause = pause;
    return policy;
  }
};

// Each scripted failure is served once before the page itself. One failure therefore takes two
// requests and ends with the strip. Two failures exhaust the single retry, leaving the last 503 as
// the result. A 429 asking for 60 seconds, or a 403, stops after one request.
TEST_F(FetchWithRetryTest, FailuresGetOneMoreTryAndTheLastAnswerCounts) {
  const struct {
    const char* what;
    std::deque<ScriptedSite::Failure> failures;
    size_t requests;
    long status;
    bool strip;  // the last answer is the strip
  } cases[] = {
      {"a 503, then the strip", {{503}}, 2, 200, true},
      {"a 500, then the strip", {{500}}, 2, 200, true},
      {"a 408, then the strip", {{408}}, 2, 200, true},
      {"a 429, then the strip", {{429}}, 2, 200, true},
      {"two 503s: no third try", {{503}, {503}}, 2, 503, false},
      {"a 429 asking for a minute", {{429, "60"}}, 1, 429, false},
      {"a 403", {{403}}, 1, 403, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSite site;
    site.Set(site.own() + "/strip", {"<img src=\"/art/good.gif\">", "", "", "text/html",
                                     c.failures});
    CWebAccess web = Web(site.port());
    // The body starts non-empty so the check below shows that a successful second try replaces it
    // with the page rather than appending.
    std::string body = "left over";
    const FetchOutcome outcome = FetchWithRetry(web, Request(site.port(), "/strip"), Policy(), &body);
    EXPECT_EQ(site.requests().size(), c.requests);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(body == "<img src=\"/art/good.gif\">", c.strip) << body;
  }
}

// The path is never set on the site, and the test expects a 404 from it. A 404 is not retried, so
// exactly one request arrives.
TEST_F(FetchWithRetryTest, MissingPageIsAskedExactlyOnce) {
  ScriptedSite site;
  CWebAccess web = Web(site.port());
  std::string body;
  EXPECT_EQ(FetchWithRetry(web, Request(site.port(), "/gone"), Policy(), &body).status, 404);
  EXPECT_EQ(site.requests().size(), 1u);
}

TEST_F(FetchWithRetryTest, RetryAfterIsWaitedFor) {
  ScriptedSite site;
  site.Set(site.own() + "/strip", {"strip", "", "", "text/html", {{429, "1"}}});
  CWebAccess web = Web(site.port());
  std::string body;
  const auto start = Clock::now();
  EXPECT_EQ(FetchWithRetry(web, Request(site.port(), "/strip"), Policy(), &body).status, 200);
  // The site's Retry-After of one second outweighs the 20 ms policy pause, so the whole fetch must
  // take at least that second.
  EXPECT_GE(Clock::now() - start, 1s);
  EXPECT_EQ(body, "strip");
}

TEST_F(FetchWithRetryTest, ResetConnectionIsTriedAgain) {
  std::atomic<int> connections{0};
  // The handler runs once per accepted connection and may run off the test thread, hence the
  // atomic counter. The first connection promises 1000 bytes, sends four, then resets. The second
  // answers in full.
  testing::FaultServer server([&](int fd, const std::atomic<bool>&) {
    if (++connections == 1) {
      testing::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf");
      testing::FaultServer::Reset(fd);
      return;
    }
    testing::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstrip");
  });
  CWebAccess web = Web(server.port());
  std::string body;
  const FetchOutcome outcome = FetchWithRetry(web, Request(server.port(), "/strip"), Policy(), &body);
  // A complete outcome and two connections show that the reset in the middle of the body was
  // treated as a failure worth one more try.
  EXPECT_TRUE(outcome.complete());
  EXPECT_EQ(body, "strip");
  EXPECT_EQ(connections, 2);
}

TEST_F(FetchWithRetryTest, SwitchedOffOrAbandonedThereIsNoSecondTry) {
  ScriptedSite site;
  CWebAccess web = Web(site.port());
  std::string body;

  // With retries off, the scripted 503 is the final answer after a single request.
  site.Set(site.own() + "/strip", {"strip", "", "", "text/html", {{503}}});
  RetryPolicy off = Policy();
  off.enabled = false;
  EXPECT_EQ(FetchWithRetry(web, Request(site.port(), "/strip"), off, &body).status, 503);
  EXPECT_EQ(site.requests().size(), 1u);

  // The run is abandoned during a long pause: the fetch ends at once.
  site.ClearRequests();
  // The site is set again because the first half used up its scripted 503. Without this the next
  // request would get the page at once and never pause.
  site.Set(site.own() + "/strip", {"strip", "", "", "text/html", {{503}}});
  std::atomic<bool> abandoned{false};
  // A ten-second pause leaves a wide window for the flag to be raised while FetchWithRetry is
  // waiting. The five-second limit below then proves that the wait ended early.
  RetryPolicy policy = Policy(10s);
  policy.cancel = &abandoned;
  std::thread user([&] {
    std::this_thread::sleep_for(200ms);
    abandoned = true;
  });
  const auto start = Clock::now();
  EXPECT_EQ(FetchWithRetry(web, Request(site.port(), "/strip"), policy, &body).status, 503);
  EXPECT_LT(Clock::now() - start, 5s);
  user.join();
  // Only the first request reaches the site: abandoning during the pause returns the 503 without a
  // second try.
  EXPECT_EQ(site.requests().size(), 1u);
}

}  // namespace
}  // namespace funnex
