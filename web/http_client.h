#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace funnex {

// Why a fetch did not deliver a whole response, for the callers that explain
// it. The platform's client maps its own error codes onto these, once.
enum class FetchError {
  kNone,            // a response arrived and was read to its end
  kResolve,         // the host name did not resolve
  kConnect,         // the connection was refused, reset or broken
  kTls,             // the TLS handshake or the certificate check failed
  kConnectTimeout,  // no connection within connectTimeout
  kStallTimeout,    // no byte arrived for stallTimeout
  kOverallTimeout,  // the fetch ran past overallTimeout
  kTooLarge,        // the body grew past the size cap, or the sink's limit
  kRedirect,        // too many redirects, or one to a scheme not followed
  kCancelled,       // the run was abandoned
  kOther,           // anything else: the address, the client itself
};

// What became of one fetch, for the callers that look at it.
struct FetchOutcome {
  bool sent = false;             // a request went out and a response began
  bool finished = false;         // the body was read to its end without a transfer error
  long status = 0;               // HTTP status of the final response, 0 when none arrived
  long long contentLength = -1;  // as announced by the final response, -1 when not given
  long long bodySize = 0;        // bytes delivered to the destination
  FetchError error = FetchError::kNone;
  // The absolute address of the final response, after redirects; empty when
  // no response arrived.
  std::string finalUrl;
  // Headers of the final response, empty when not given. retryAfterSeconds
  // is Retry-After in its delta-seconds form, -1 when absent or a date.
  std::string contentType;
  std::string etag;
  std::string lastModified;
  long retryAfterSeconds = -1;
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

// One GET request.
struct HttpRequest {
  std::string scheme = "http";  // "http" or "https"; nothing else is fetched
  std::string host;             // a bare host name or IPv4 address
  int port = 0;                 // 0: the scheme's own, 80 or 443
  std::string path;             // from the first "/" on, query included
  // Sent as If-None-Match and If-Modified-Since when not empty, so that an
  // unchanged resource is answered with 304 and no body.
  std::string ifNoneMatch;
  std::string ifModifiedSince;
};

// One HTTP GET per call, through the system's proxy settings. The platform's
// file (curl, WinInet) implements it; constructing it starts the network
// library and destroying it ends the library again.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // GETs |request| and hands the body of the final response to |sink|,
  // whatever its status. Up to 10 redirects are followed, to http and https
  // only; TLS certificates are verified.
  // Never throws; failures show only in the outcome. Safe to call from
  // several threads at once, each fetch with its own sink.
  virtual FetchOutcome Fetch(const HttpRequest& request, const BodySink& sink) = 0;

  // GETs http://host:port/path, as Fetch does.
  FetchOutcome Get(const std::string& host, int port, const std::string& path,
                   const BodySink& sink) {
    HttpRequest request;
    request.host = host;
    request.port = port;
    request.path = path;
    return Fetch(request, sink);
  }
};

// Starts the platform's network library. On failure returns null and sets
// |*failure| to the name of what failed (the caller adds errno's text).
std::unique_ptr<HttpClient> NewHttpClient(const HttpClientOptions& options, std::string* failure);

}  // namespace funnex
