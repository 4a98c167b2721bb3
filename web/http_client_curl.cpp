// HttpClient on libcurl: the platform file for every system but Windows.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "web/http_client.h"
#include "web/retry_after.h"
#include "web/web_address.h"

namespace funnex {
namespace {

constexpr char kUserAgent[] = "Funnex/" FUNNEX_VERSION;
constexpr long kMaxRedirects = 10;
// The only schemes fetched, redirects included: never file: or the like.
constexpr char kFollowedProtocols[] = "http,https";

// Owns one easy handle. Move-only; the handle is cleaned up with its owner.
class CurlHandle final {
 public:
  CurlHandle() : curl_(curl_easy_init()) {}
  ~CurlHandle() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
  }
  CurlHandle(CurlHandle&& other) noexcept : curl_(std::exchange(other.curl_, nullptr)) {}
  CurlHandle& operator=(CurlHandle&& other) noexcept {
    std::swap(curl_, other.curl_);
    return *this;
  }
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  CURL* get() const { return curl_; }

 private:
  CURL* curl_;
};

// Owns a header list built with curl_slist_append.
class HeaderList final {
 public:
  HeaderList() = default;
  ~HeaderList() { curl_slist_free_all(list_); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;

  // False when curl could not take the header.
  bool Append(const char* header) {
    curl_slist* grown = curl_slist_append(list_, header);
    if (grown == nullptr) return false;
    list_ = grown;
    return true;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// What the callbacks of one transfer share.
struct Transfer {
  using Clock = std::chrono::steady_clock;

  const BodySink* sink;
  const std::atomic<bool>* cancel;
  std::chrono::milliseconds stallTimeout;
  Clock::time_point deadline;
  long long maxBodySize;
  long long delivered = 0;
  // The count of bytes received when progress was last seen, and when.
  curl_off_t lastCount = 0;
  Clock::time_point lastChange = Clock::now();
  // Why a callback stopped the transfer, kNone while none has.
  FetchError stoppedFor = FetchError::kNone;
};

// Hands one piece of the body on. Returning less than was given makes curl
// end the transfer with an error; nothing may be thrown through curl.
size_t WriteBody(char* data, size_t size, size_t count, void* userdata) {
  auto* transfer = static_cast<Transfer*>(userdata);
  const size_t n = size * count;
  bool taken = false;
  if (static_cast<long long>(n) <= transfer->maxBodySize - transfer->delivered) {
    try {
      taken = (*transfer->sink)(data, n);
    } catch (...) {
      transfer->stoppedFor = FetchError::kOther;
      return 0;
    }
  }
  // Past the cap, or past the limit of the sink, which refuses the piece.
  if (!taken) {
    transfer->stoppedFor = FetchError::kTooLarge;
    return 0;
  }
  transfer->delivered += static_cast<long long>(n);
  return n;
}

// Curl calls this often while bytes arrive and about once a second while
// nothing moves, connecting included. Non-zero aborts the transfer: when the
// run is abandoned, when the fetch has run past its overall time, or when no
// byte has arrived for the stall timeout.
int CheckProgress(void* userdata, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(userdata);
  const Transfer::Clock::time_point now = Transfer::Clock::now();
  if (transfer->cancel != nullptr && transfer->cancel->load()) {
    transfer->stoppedFor = FetchError::kCancelled;
  } else if (now >= transfer->deadline) {
    transfer->stoppedFor = FetchError::kOverallTimeout;
  } else if (received != transfer->lastCount) {
    transfer->lastCount = received;
    transfer->lastChange = now;
  } else if (now - transfer->lastChange >= transfer->stallTimeout) {
    transfer->stoppedFor = FetchError::kStallTimeout;
  }
  return transfer->stoppedFor == FetchError::kNone ? 0 : 1;
}

// Why curl ended a transfer with |code|; for a callback's stop, the reason
// the callback gave.
FetchError ErrorOf(CURLcode code, const Transfer& transfer) {
  switch (code) {
    case CURLE_OK:
      return FetchError::kNone;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
      return transfer.stoppedFor != FetchError::kNone ? transfer.stoppedFor : FetchError::kOther;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchError::kResolve;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return FetchError::kConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
      return FetchError::kTls;
    // No overall time is given to curl, so only the connection can time out.
    case CURLE_OPERATION_TIMEDOUT:
      return FetchError::kConnectTimeout;
    case CURLE_FILESIZE_EXCEEDED:
      return FetchError::kTooLarge;
    // The first request's scheme is checked before curl sees it, so an
    // unsupported one can only come from a redirect.
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return FetchError::kRedirect;
    default:
      return FetchError::kOther;
  }
}

// The value of the final response's header |name|, empty when not given.
std::string HeaderOf(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return {};
  return header->value;
}

// Header values go on a line of their own; a line break would start another.
bool IsHeaderValue(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(const HttpClientOptions& options) : options_(options) {}
  ~CurlHttpClient() override { curl_global_cleanup(); }

  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  FetchOutcome Fetch(const HttpRequest& request, const BodySink& sink) override;

 private:
  bool Configure(CURL* curl, const std::string& url, const HeaderList& headers,
                 Transfer& transfer) const;

  // Reads what the final response told into |outcome|.
  static void ReadResponse(CURL* curl, FetchOutcome& outcome);

  HttpClientOptions options_;
};

bool CurlHttpClient::Configure(CURL* curl, const std::string& url, const HeaderList& headers,
                               Transfer& transfer) const {
  // Every option must take; a fetch set up only in part is not made.
  const CURLcode codes[] = {
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str()),
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kFollowedProtocols),
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L),
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()),
      curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent),
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L),
      curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects),
      curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kFollowedProtocols),
      curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L),
      curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L),
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L),
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(options_.connectTimeout.count())),
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody),
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer),
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckProgress),
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer),
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L),
  };
  return std::all_of(std::begin(codes), std::end(codes),
                     [](CURLcode code) { return code == CURLE_OK; });
}

// The headers every request carries, and the conditional ones it asks for.
bool BuildHeaders(const HttpRequest& request, HeaderList& headers) {
  if (!headers.Append("Pragma: no-cache")) return false;
  const std::pair<const char*, const std::string*> conditions[] = {
      {"If-None-Match: ", &request.ifNoneMatch},
      {"If-Modified-Since: ", &request.ifModifiedSince},
  };
  for (const auto& [name, value] : conditions) {
    if (value->empty()) continue;
    if (!IsHeaderValue(*value) || !headers.Append((name + *value).c_str())) return false;
  }
  return true;
}

void CurlHttpClient::ReadResponse(CURL* curl, FetchOutcome& outcome) {
  curl_off_t contentLength = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
  outcome.sent = outcome.status != 0;
  outcome.contentLength = contentLength;
  if (!outcome.sent) return;

  // Curl's address spells out the port; the written form leaves the scheme's own out.
  const char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  HttpRequest finalRequest;
  if (effective != nullptr) {
    outcome.finalUrl =
        ParseHttpUrl(effective, &finalRequest) ? FormatHttpUrl(finalRequest) : effective;
  }
  outcome.contentType = HeaderOf(curl, "Content-Type");
  outcome.etag = HeaderOf(curl, "ETag");
  outcome.lastModified = HeaderOf(curl, "Last-Modified");
  outcome.retryAfterSeconds = ParseRetryAfter(HeaderOf(curl, "Retry-After"));
}

FetchOutcome CurlHttpClient::Fetch(const HttpRequest& request, const BodySink& sink) {
  FetchOutcome outcome;
  if (options_.cancel != nullptr && options_.cancel->load()) {
    outcome.error = FetchError::kCancelled;
    return outcome;
  }
  outcome.error = FetchError::kOther;
  const bool secure = request.scheme == "https";
  if ((!secure && request.scheme != "http") || request.port < 0 || request.port > 65535) {
    return outcome;
  }
  CurlHandle handle;
  HeaderList headers;
  if (handle.get() == nullptr || !BuildHeaders(request, headers)) return outcome;

  // The port is always spelled out, so nothing in |host| can stand for one.
  const int port = request.port != 0 ? request.port : (secure ? 443 : 80);
  const std::string url =
      request.scheme + "://" + request.host + ":" + std::to_string(port) + request.path;
  Transfer transfer{&sink, options_.cancel, options_.stallTimeout,
                    Transfer::Clock::now() + options_.overallTimeout, options_.maxBodySize};
  if (!Configure(handle.get(), url, headers, transfer)) return outcome;

  const CURLcode result = curl_easy_perform(handle.get());
  outcome.error = ErrorOf(result, transfer);
  outcome.finished = result == CURLE_OK;
  outcome.bodySize = transfer.delivered;
  ReadResponse(handle.get(), outcome);
  return outcome;
}

}  // namespace

std::unique_ptr<HttpClient> NewHttpClient(const HttpClientOptions& options, std::string* failure) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    *failure = "Error in curl_global_init";
    return nullptr;
  }
  return std::make_unique<CurlHttpClient>(options);
}

}  // namespace funnex
