#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace funnex {

// What became of one fetch, for the callers that look at it.
struct FetchOutcome {
  bool sent = false;             // a request went out and a response began
  bool finished = false;         // the body was read to its end without a transfer error
  long status = 0;               // HTTP status of the final response, 0 when none arrived
  long long contentLength = -1;  // as announced by the final response, -1 when not given
  long long bodySize = 0;        // bytes delivered to the destination
  // The body arrived whole: read to its end, and as long as announced.
  bool complete() const { return finished && (contentLength < 0 || contentLength == bodySize); }
};

// Receives the body in pieces; returning false stops the transfer.
using BodySink = std::function<bool(const char* data, size_t size)>;

struct HttpClientOptions {
  static constexpr std::chrono::milliseconds kConnectTimeout{20000};
  static constexpr std::chrono::milliseconds kStallTimeout{30000};
  static constexpr std::chrono::milliseconds kOverallTimeout{60000};
  static constexpr long long kMaxBodySize = 16LL << 20;

  // A connection that is not made in this time fails.
  std::chrono::milliseconds connectTimeout = kConnectTimeout;
  // A fetch during which no byte arrives for this long fails, the wait for
  // the response included. Checked about once a second.
  std::chrono::milliseconds stallTimeout = kStallTimeout;
  // A fetch that has not ended this long after it began fails like a broken
  // connection, however steadily bytes arrive: a site that trickles its page
  // can't hold the run. Checked about once a second.
  std::chrono::milliseconds overallTimeout = kOverallTimeout;
  // A body that grows past this many bytes ends the fetch like a broken
  // connection; the bytes delivered before it stay delivered.
  long long maxBodySize = kMaxBodySize;
  // Set from another thread when the run is abandoned; a fetch under way
  // then stops within a second. May be null.
  const std::atomic<bool>* cancel = nullptr;
};

// One HTTP GET per call, through the system's proxy settings. The platform's
// file (curl, WinInet) implements it; constructing it starts the network
// library and destroying it ends the library again.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // GETs http://host:port/path and hands the body of the final response to
  // |sink|, whatever its status. Up to 10 redirects are followed, to http and
  // https only; TLS certificates are verified.
  // Never throws; failures show only in the outcome. Safe to call from
  // several threads at once, each fetch with its own sink.
  virtual FetchOutcome Get(const std::string& host, int port, const std::string& path,
                           const BodySink& sink) = 0;
};

// Starts the platform's network library. On failure returns null and sets
// |*failure| to the name of what failed (the caller adds errno's text).
std::unique_ptr<HttpClient> NewHttpClient(const HttpClientOptions& options, std::string* failure);

}  // namespace funnex
