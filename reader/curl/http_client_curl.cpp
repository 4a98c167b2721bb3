// HttpClient on libcurl: the platform file for every system but Windows.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "reader/core/http_client.h"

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
};

// Hands one piece of the body on. Returning less than was given makes curl
// end the transfer with an error; nothing may be thrown through curl.
size_t WriteBody(char* data, size_t size, size_t count, void* userdata) {
  auto* transfer = static_cast<Transfer*>(userdata);
  const size_t n = size * count;
  if (static_cast<long long>(n) > transfer->maxBodySize - transfer->delivered) return 0;
  try {
    if (!(*transfer->sink)(data, n)) return 0;
  } catch (...) {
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
  if (transfer->cancel != nullptr && transfer->cancel->load()) return 1;
  const Transfer::Clock::time_point now = Transfer::Clock::now();
  if (now >= transfer->deadline) return 1;
  if (received != transfer->lastCount) {
    transfer->lastCount = received;
    transfer->lastChange = now;
    return 0;
  }
  return now - transfer->lastChange >= transfer->stallTimeout ? 1 : 0;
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

FetchOutcome CurlHttpClient::Fetch(const HttpRequest& request, const BodySink& sink) {
  FetchOutcome outcome;
  if (options_.cancel != nullptr && options_.cancel->load()) return outcome;
  CurlHandle handle;
  HeaderList headers;
  if (handle.get() == nullptr || !headers.Append("Pragma: no-cache")) return outcome;

  // The port is always spelled out, so nothing in |host| can stand for one.
  const int port = request.port != 0 ? request.port : (request.scheme == "https" ? 443 : 80);
  const std::string url =
      request.scheme + "://" + request.host + ":" + std::to_string(port) + request.path;
  Transfer transfer{&sink, options_.cancel, options_.stallTimeout,
                    Transfer::Clock::now() + options_.overallTimeout, options_.maxBodySize};
  if (!Configure(handle.get(), url, headers, transfer)) return outcome;

  const CURLcode result = curl_easy_perform(handle.get());
  curl_off_t contentLength = -1;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
  outcome.sent = outcome.status != 0;
  outcome.finished = result == CURLE_OK;
  outcome.contentLength = contentLength;
  outcome.bodySize = transfer.delivered;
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
