// HttpClient on WinInet: the platform file for Windows.
//
// One Internet session serves every fetch; each fetch opens its own
// connection and request handles. Beyond a plain WinInet GET, the client
// sends a User-Agent of Funnex/<version> and the request's conditions,
// follows redirects itself (to http and https only, at most 10), bounds the
// connection and every wait for bytes by the options' timeouts, and stops a
// fetch when the run is cancelled by closing that fetch's handles from a
// watch thread: WinInet ends a call blocked on a handle that another thread
// closes. Every failure is named once, from WinInet's error code or from
// the bound that ended it.

// winsock2.h must come before windows.h.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "web/http_client.h"
#include "web/retry_after.h"
#include "web/web_address.h"

namespace funnex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUserAgent[] = "Funnex/" FUNNEX_VERSION;
constexpr int kMaxRedirects = 10;
// The largest piece read at once, and the buffer for Content-Length's value.
constexpr DWORD kReadSize = 5000;
constexpr DWORD kLengthBufferSize = 32;
// How often the watch thread looks at the fetches under way.
constexpr std::chrono::milliseconds kWatchInterval{100};

// One address to GET: where a fetch starts, or where a redirect leads.
struct Target {
  std::string host;
  INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
  std::string path;
  bool secure = false;
};

// The handles of one fetch under way. The fetching thread and the watch
// thread both may close them; whoever does so first takes them under the
// mutex, so each is closed exactly once. The fetching thread makes its
// blocking calls outside the mutex, so the watch thread can close a handle
// under a call, which then fails; a call begun just after the close fails on
// the closed handle the same way.
struct Transfer {
  std::mutex mutex;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  bool stopped = false;  // closed by the watch thread; no further call is made
  FetchError stoppedFor = FetchError::kNone;  // why the watch thread closed them
  const Clock::time_point started = Clock::now();
  Clock::time_point lastProgress = started;

  // Closes whatever handles are open. Caller holds |mutex|.
  void CloseLocked() {
    if (request != nullptr) InternetCloseHandle(request);
    if (connection != nullptr) InternetCloseHandle(connection);
    request = connection = nullptr;
  }
};

DWORD Milliseconds(std::chrono::milliseconds ms) { return static_cast<DWORD>(ms.count()); }

// The status code of the response on |request|, 0 when none arrived.
long QueryStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      nullptr)) {
    return 0;
  }
  return static_cast<long>(status);
}

// The announced Content-Length, -1 when not given or longer than 31 characters.
long long QueryContentLength(HINTERNET request) {
  char buffer[kLengthBufferSize] = {};
  DWORD size = kLengthBufferSize;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, buffer, &size, nullptr)) return -1;
  const long length = std::atol(buffer);
  return length < 0 ? -1 : length;
}

// The value of the response's header |query|, empty when not given.
std::string QueryHeader(HINTERNET request, DWORD query) {
  DWORD size = 0;
  HttpQueryInfoA(request, query, nullptr, &size, nullptr);
  if (size == 0) return {};
  std::string value(size + 1, '\0');
  if (!HttpQueryInfoA(request, query, value.data(), &size, nullptr)) return {};
  value.resize(size);
  return value;
}

// Why a WinInet call failed with |code|. |waited| is how long it had waited,
// which tells a connection that timed out from a response that stalled.
// Some WinInets (Wine's) pass the socket's own error codes on.
FetchError ErrorOf(DWORD code, Clock::duration waited, const HttpClientOptions& options) {
  switch (code) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case WSAHOST_NOT_FOUND:
      return FetchError::kResolve;
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case WSAECONNREFUSED:
    case WSAECONNRESET:
    case WSAECONNABORTED:
      return FetchError::kConnect;
    case ERROR_INTERNET_TIMEOUT:
    case WSAETIMEDOUT:
      return waited < options.stallTimeout ? FetchError::kConnectTimeout
                                           : FetchError::kStallTimeout;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
      return FetchError::kTls;
    default:
      return FetchError::kOther;
  }
}

// The conditions of |request| as header lines; false when a value holds a
// line break or another control character, which would start a header of
// its own.
bool ConditionHeaders(const HttpRequest& request, std::string* headers) {
  const std::pair<const char*, const std::string*> conditions[] = {
      {"If-None-Match: ", &request.ifNoneMatch},
      {"If-Modified-Since: ", &request.ifModifiedSince},
  };
  for (const auto& [name, value] : conditions) {
    if (value->empty()) continue;
    if (std::any_of(value->begin(), value->end(), [](unsigned char c) {
          return (c < 0x20 && c != '\t') || c == 0x7F;
        })) {
      return false;
    }
    *headers += name + *value + "\r\n";
  }
  return true;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string UrlOf(const Target& target) {
  return std::string(target.secure ? "https://" : "http://") + target.host + ":" +
         std::to_string(target.port) + target.path;
}

// Where the redirect on |request| from |from| leads; false when it has no
// Location or leads anywhere but to an http or https address.
bool RedirectTarget(HINTERNET request, const Target& from, Target* to) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_LOCATION, nullptr, &size, nullptr);
  if (size == 0) return false;
  std::string location(size + 1, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) return false;
  location.resize(size);

  const std::string base = UrlOf(from);
  DWORD combinedSize = 0;
  InternetCombineUrlA(base.c_str(), location.c_str(), nullptr, &combinedSize, ICU_NO_ENCODE);
  if (combinedSize == 0) return false;
  std::string combined(combinedSize + 1, '\0');
  combinedSize = static_cast<DWORD>(combined.size());
  if (!InternetCombineUrlA(base.c_str(), location.c_str(), combined.data(), &combinedSize,
                           ICU_NO_ENCODE)) {
    return false;
  }
  combined.resize(combinedSize);

  char host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
  std::string path(combined.size() + 1, '\0');
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  if (!InternetCrackUrlA(combined.c_str(), 0, 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  to->host.assign(host, parts.dwHostNameLength);
  to->port = parts.nPort;
  to->path.assign(path.data(), parts.dwUrlPathLength);
  if (to->path.empty()) to->path = "/";
  to->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return !to->host.empty();
}

class WinInetHttpClient final : public HttpClient {
 public:
  explicit WinInetHttpClient(const HttpClientOptions& options);
  ~WinInetHttpClient() override;

  WinInetHttpClient(const WinInetHttpClient&) = delete;
  WinInetHttpClient& operator=(const WinInetHttpClient&) = delete;

  // Safe to call from several threads at once.
  FetchOutcome Fetch(const HttpRequest& request, const BodySink& sink) override;

 private:
  bool Cancelled() const { return options_.cancel != nullptr && options_.cancel->load(); }

  // Opens the connection and sends the request to |target| with |headers|;
  // false, with |*error| set, when the fetch is to end. Leaves the handles in
  // |transfer|.
  bool Send(Transfer& transfer, const Target& target, const std::string& headers,
            FetchError* error);

  // Why a call on |transfer| failed just now: the watch thread's reason when
  // it closed the handles, else WinInet's error code. Once |responseBegun|,
  // a timeout is a stall and any other failure a broken connection.
  FetchError Failure(Transfer& transfer, Clock::time_point began, bool responseBegun);

  // Bounds the connection by the connect timeout and each wait for bytes by
  // the stall timeout, on |handle| and the handles opened from it.
  void SetTimeouts(HINTERNET handle) const;

  // Reads what the head of the response on |request| from |target| told into
  // |outcome|.
  static void ReadResponse(HINTERNET request, const Target& target, FetchOutcome& outcome);

  // Reads the body on |transfer| into |sink| until a read returns nothing.
  void ReadBody(Transfer& transfer, DWORD readSize, const BodySink& sink, FetchOutcome& outcome);

  // The watch thread: closes the handles of fetches that are cancelled or stalled.
  void Watch();

  const HttpClientOptions options_;
  HINTERNET session_ = nullptr;

  std::mutex mutex_;  // guards transfers_ and ending_
  std::condition_variable wake_;
  std::set<Transfer*> transfers_;
  bool ending_ = false;
  std::thread watcher_;
};

WinInetHttpClient::WinInetHttpClient(const HttpClientOptions& options) : options_(options) {
  // The system's proxy settings, as configured for the user.
  session_ = InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (session_ != nullptr) SetTimeouts(session_);
  watcher_ = std::thread([this] { Watch(); });
}

void WinInetHttpClient::SetTimeouts(HINTERNET handle) const {
  DWORD connect = Milliseconds(options_.connectTimeout);
  DWORD stall = Milliseconds(options_.stallTimeout);
  InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &stall, sizeof stall);
  InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &stall, sizeof stall);
}

WinInetHttpClient::~WinInetHttpClient() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  watcher_.join();
  if (session_ != nullptr) InternetCloseHandle(session_);
  WSACleanup();
}

void WinInetHttpClient::Watch() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    wake_.wait_for(lock, kWatchInterval);
    const Clock::time_point now = Clock::now();
    const bool cancelled = Cancelled();
    for (Transfer* transfer : transfers_) {
      std::lock_guard transferLock(transfer->mutex);
      if (transfer->stopped) continue;
      // A fetch that has run past the overall bound ends like a broken
      // connection, however steadily its bytes still come.
      if (cancelled) {
        transfer->stoppedFor = FetchError::kCancelled;
      } else if (now - transfer->started >= options_.overallTimeout) {
        transfer->stoppedFor = FetchError::kOverallTimeout;
      } else if (now - transfer->lastProgress >= options_.stallTimeout) {
        transfer->stoppedFor = FetchError::kStallTimeout;
      } else {
        continue;
      }
      transfer->stopped = true;
      transfer->CloseLocked();
    }
  }
}

FetchError WinInetHttpClient::Failure(Transfer& transfer, Clock::time_point began,
                                      bool responseBegun) {
  const DWORD code = GetLastError();
  std::lock_guard lock(transfer.mutex);
  if (transfer.stopped) return transfer.stoppedFor;
  const Clock::duration waited = Clock::now() - began;
  if (!responseBegun) return ErrorOf(code, waited, options_);
  // The receive timeout is the stall timeout.
  return code == ERROR_INTERNET_TIMEOUT || code == WSAETIMEDOUT || waited >= options_.stallTimeout
             ? FetchError::kStallTimeout
             : FetchError::kConnect;
}

bool WinInetHttpClient::Send(Transfer& transfer, const Target& target, const std::string& headers,
                             FetchError* error) {
  HINTERNET request = nullptr;
  {
    std::lock_guard lock(transfer.mutex);
    transfer.CloseLocked();  // those of the redirect before, if any
    *error = transfer.stopped ? transfer.stoppedFor : FetchError::kOther;
    if (transfer.stopped) return false;
    transfer.connection = InternetConnectA(session_, target.host.c_str(), target.port, "", "",
                                           INTERNET_SERVICE_HTTP, 0, 0);
    if (transfer.connection == nullptr) return false;
    // Redirects are followed here, not by WinInet, so that none leads off
    // http and https and their number stays bounded.
    DWORD flags = INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (target.secure) flags |= INTERNET_FLAG_SECURE;
    transfer.request = HttpOpenRequestA(transfer.connection, nullptr, target.path.c_str(), nullptr,
                                        "", nullptr, flags, 0);
    if (transfer.request == nullptr) return false;
    request = transfer.request;
    SetTimeouts(request);
  }
  // Blocks until the response's head has arrived; the watch thread ends it
  // by closing the handle.
  const Clock::time_point began = Clock::now();
  if (HttpSendRequestA(request, headers.empty() ? nullptr : headers.c_str(),
                       static_cast<DWORD>(headers.size()), nullptr, 0)) {
    *error = FetchError::kNone;
    return true;
  }
  *error = Failure(transfer, began, false);
  return false;
}

void WinInetHttpClient::ReadResponse(HINTERNET request, const Target& target,
                                     FetchOutcome& outcome) {
  outcome.contentLength = QueryContentLength(request);
  outcome.contentType = QueryHeader(request, HTTP_QUERY_CONTENT_TYPE);
  outcome.etag = QueryHeader(request, HTTP_QUERY_ETAG);
  outcome.lastModified = QueryHeader(request, HTTP_QUERY_LAST_MODIFIED);
  outcome.retryAfterSeconds = ParseRetryAfter(QueryHeader(request, HTTP_QUERY_RETRY_AFTER));
  HttpRequest last;
  last.scheme = target.secure ? "https" : "http";
  last.host = target.host;
  last.port = target.port == (target.secure ? 443 : 80) ? 0 : target.port;
  last.path = target.path;
  outcome.finalUrl = FormatHttpUrl(last);
}

void WinInetHttpClient::ReadBody(Transfer& transfer, DWORD readSize, const BodySink& sink,
                                 FetchOutcome& outcome) {
  char buffer[kReadSize];
  for (;;) {
    HINTERNET request;
    {
      std::lock_guard lock(transfer.mutex);
      outcome.error = transfer.stoppedFor;
      if (transfer.stopped) return;
      request = transfer.request;
    }
    // Waits for bytes, then reads no more than have arrived, so that each
    // piece is handed on as soon as it is here rather than once the buffer
    // is full.
    const Clock::time_point began = Clock::now();
    DWORD available = 0;
    DWORD received = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0) ||
        !InternetReadFile(request, buffer, std::min(readSize, std::max<DWORD>(available, 1)),
                          &received)) {
      outcome.error = Failure(transfer, began, true);
      return;
    }
    if (received == 0) {
      std::lock_guard lock(transfer.mutex);
      outcome.finished = !transfer.stopped;
      outcome.error = transfer.stoppedFor;
      return;
    }
    {
      std::lock_guard lock(transfer.mutex);
      outcome.error = transfer.stoppedFor;
      if (transfer.stopped) return;
      transfer.lastProgress = Clock::now();
    }
    // Bytes past the cap, or past the sink's limit, end the fetch like a
    // broken connection.
    outcome.error = FetchError::kTooLarge;
    if (static_cast<long long>(received) > options_.maxBodySize - outcome.bodySize) return;
    bool keepGoing = false;
    try {
      keepGoing = sink(buffer, received);
    } catch (...) {
      outcome.error = FetchError::kOther;
      return;
    }
    if (!keepGoing) return;
    outcome.error = FetchError::kNone;
    outcome.bodySize += received;
  }
}

FetchOutcome WinInetHttpClient::Fetch(const HttpRequest& request, const BodySink& sink) {
  FetchOutcome outcome;
  if (Cancelled()) {
    outcome.error = FetchError::kCancelled;
    return outcome;
  }
  outcome.error = FetchError::kOther;
  const bool secure = request.scheme == "https";
  const int port = request.port != 0 ? request.port : (secure ? 443 : 80);
  std::string headers;
  if ((!secure && request.scheme != "http") || session_ == nullptr || port <= 0 || port > 65535 ||
      !ConditionHeaders(request, &headers)) {
    return outcome;
  }

  Transfer transfer;
  {
    std::lock_guard lock(mutex_);
    transfers_.insert(&transfer);
  }
  Target target{request.host, static_cast<INTERNET_PORT>(port), request.path, secure};
  bool answered = false;
  for (int redirects = 0; Send(transfer, target, headers, &outcome.error); ++redirects) {
    std::lock_guard lock(transfer.mutex);
    outcome.error = transfer.stoppedFor;
    if (transfer.stopped) break;
    transfer.lastProgress = Clock::now();
    outcome.status = QueryStatus(transfer.request);
    if (!IsRedirect(outcome.status)) {
      answered = true;
      break;
    }
    // Too many redirects, or one that leads off http and https.
    outcome.error = FetchError::kRedirect;
    Target next;
    if (redirects == kMaxRedirects || !RedirectTarget(transfer.request, target, &next)) break;
    target = next;
  }
  if (answered) {
    outcome.sent = outcome.status != 0;
    {
      std::lock_guard lock(transfer.mutex);
      ReadResponse(transfer.request, target, outcome);
    }
    // Never a piece larger than the announced length.
    DWORD readSize = kReadSize;
    if (outcome.contentLength >= 0 &&
        static_cast<unsigned long>(outcome.contentLength) < kReadSize) {
      readSize = static_cast<DWORD>(outcome.contentLength);
    }
    ReadBody(transfer, readSize, sink, outcome);
  } else {
    outcome.status = 0;
  }

  {
    std::lock_guard lock(mutex_);
    transfers_.erase(&transfer);
  }
  std::lock_guard lock(transfer.mutex);
  transfer.CloseLocked();
  return outcome;
}

}  // namespace

std::unique_ptr<HttpClient> NewHttpClient(const HttpClientOptions& options, std::string* failure) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
    *failure = "Error in WSAStartup";
    return nullptr;
  }
  if (data.wVersion != MAKEWORD(2, 0)) {
    WSACleanup();
    *failure =
        "You need to have winsock 2.0 to run this program...sorry about that.  You can get it for "
        "free - see the readme file for information.";
    return nullptr;
  }
  return std::make_unique<WinInetHttpClient>(options);
}

}  // namespace funnex
