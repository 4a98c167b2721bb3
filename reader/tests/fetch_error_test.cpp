// The platform's HTTP client names why a fetch failed, for every failure
// that can be made on loopback.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fault_server.h"
#include "self_signed_endpoint.h"
#include "tests/temp_dir.h"
#include "tests/test_platform.h"
#include "web/http_client.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using testing::FaultServer;
using testing::SelfSignedEndpoint;

// The Content-Length matches the body exactly, so the client knows where the body ends.
std::string Response(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The Location is sent as given, so both a relative path and another scheme reach the client.
std::string Redirect(const std::string& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// The behaviour sends the bytes once and returns, and the server then closes the connection.
FaultServer::Behaviour Answer(std::string bytes) {
  return [bytes](int fd, const std::atomic<bool>&) { FaultServer::Send(fd, bytes); };
}

// Sends the head and |first| bytes of the body, then nothing until the test ends.
FaultServer::Behaviour Stall(std::string first) {
  // It promises 1000 bytes but sends only |first|. It then idles until the server stops, keeping
  // the connection open and silent.
  return [first](int fd, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + first);
    while (!stopping) std::this_thread::sleep_for(10ms);
  };
}

// A port on 127.0.0.1 that takes no more connections: its listener's queue
// is full and never accepted from, so a new connection waits for its
// handshake until the client gives up.
class FullPort {
 public:
  // The listener has a backlog of 0 and never calls accept. Non-blocking connects are made until
  // one gets no POLLOUT within 200 ms, which shows the queue full; at most 16 are tried.
  FullPort() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Connects until one is left waiting, which shows the queue full.
    for (int i = 0; i < 16 && !full_; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      fcntl(fd, F_SETFL, O_NONBLOCK);
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      clients_.push_back(fd);
      pollfd connected{fd, POLLOUT, 0};
      // Only a timed-out poll (0) counts as full. A poll error does not.
      full_ = poll(&connected, 1, 200) == 0;
    }
  }
  // The waiting clients stay open until here, which keeps the queue full for the whole test.
  ~FullPort() {
    for (int fd : clients_) close(fd);
    close(listener_);
  }
  FullPort(const FullPort&) = delete;
  FullPort& operator=(const FullPort&) = delete;

  bool full() const { return full_; }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> clients_;
};

// Each Fetch builds a new client from its options, so no option carries over between rows. body_
// collects whatever the sink accepted.
class FetchErrorTest : public ::testing::Test {
 protected:
  // Fetches http://127.0.0.1:|port|/strip, or |request| as changed by |adjust|.
  FetchOutcome Fetch(int port, const HttpClientOptions& options = {},
                     const std::function<void(HttpRequest&)>& adjust = {},
                     size_t sinkLimit = SIZE_MAX) {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(options, &failure);
    EXPECT_NE(client, nullptr) << failure;
    // Returns an empty outcome when no client could be made; the EXPECT above has already failed
    // the test.
    if (client == nullptr) return {};
    HttpRequest request;
    request.host = "127.0.0.1";
    request.port = port;
    request.path = "/strip";
    // adjust runs after the defaults, so a row can change the scheme or host.
    if (adjust) adjust(request);
    body_.clear();
    return client->Fetch(request, [this, sinkLimit](const char* data, size_t size) {
      // Since only accepted chunks are appended, body_ never exceeds sinkLimit and the subtraction
      // cannot wrap. With limit 1000 and 800 held, a chunk of 300 exceeds the 200 left and is
      // refused.
      if (size > sinkLimit - body_.size()) return false;
      body_.append(data, size);
      return true;
    });
  }

  std::string body_;
  comics::testing::ScopedTempDir dir_;
};

TEST_F(FetchErrorTest, EachFailureIsNamed) {
  // The 64 KiB body is past both the client's 1000-byte cap and the sink's 1000-byte limit.
  const std::string body(64 * 1024, 'x');
  FaultServer big(Answer(Response(body)));
  FaultServer stalling(Stall("partial"));
  // It sends one byte every 100 ms for 300 bytes, about 30 s in all. No single gap is long enough
  // to stall, but the whole runs far past the 1 s overall bound.
  FaultServer trickling([](int fd, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n");
    for (int sent = 0; sent < 300 && !stopping; ++sent) {
      if (!FaultServer::Send(fd, "x")) return;
      std::this_thread::sleep_for(100ms);
    }
  });
  // It promises 100000 bytes and sends five. Reset sets a zero linger, so the server's close
  // becomes a reset in mid-body.
  FaultServer resetting([](int fd, const std::atomic<bool>&) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nbegun");
    FaultServer::Reset(fd);
  });
  // looping redirects to its own path, so every hop returns to it. toFile points to a scheme other
  // than HTTP.
  FaultServer looping(Answer(Redirect("/strip")));
  FaultServer toFile(Answer(Redirect("file:///etc/passwd")));
  comics::testing::ClosedPort closed;
  FullPort full;
  // If the queue were not full, the connect-timeout row would simply connect.
  ASSERT_TRUE(full.full());
  SelfSignedEndpoint tls(dir_.path(), Response("served"));
  ASSERT_TRUE(tls.made());

  // Each option set shortens one bound, so its row fails in about a second rather than waiting for
  // the default.
  HttpClientOptions shortStall;
  shortStall.stallTimeout = 1s;
  HttpClientOptions shortOverall;
  shortOverall.overallTimeout = 1s;
  HttpClientOptions shortConnect;
  shortConnect.connectTimeout = 500ms;
  HttpClientOptions smallCap;
  smallCap.maxBodySize = 1000;
  const auto https = [](HttpRequest& request) { request.scheme = "https"; };
  const auto unresolvable = [](HttpRequest& request) { request.host = "nonexistent.invalid"; };

  // sent is expected exactly when a status is, that is, when a response began.
  const struct {
    const char* fault;
    int port;
    HttpClientOptions options;
    std::function<void(HttpRequest&)> adjust;
    size_t sinkLimit;
    FetchError error;
    long status;  // of the response that began, 0 when none did
  } rows[] = {
      {"a host that does not resolve", big.port(), {}, unresolvable, SIZE_MAX,
       FetchError::kResolve, 0},
      {"a closed port", closed.port(), {}, {}, SIZE_MAX, FetchError::kConnect, 0},
      {"a reset in the body", resetting.port(), {}, {}, SIZE_MAX, FetchError::kConnect, 200},
      {"a connection never accepted", full.port(), shortConnect, {}, SIZE_MAX,
       FetchError::kConnectTimeout, 0},
      {"a self-signed certificate", tls.port(), {}, https, SIZE_MAX, FetchError::kTls, 0},
      {"a stall in the body", stalling.port(), shortStall, {}, SIZE_MAX,
       FetchError::kStallTimeout, 200},
      {"a trickle past the overall bound", trickling.port(), shortOverall, {}, SIZE_MAX,
       FetchError::kOverallTimeout, 200},
      {"a body past the client's cap", big.port(), smallCap, {}, SIZE_MAX, FetchError::kTooLarge,
       200},
      {"a body past the sink's limit", big.port(), {}, {}, 1000, FetchError::kTooLarge, 200},
      {"a redirect loop", looping.port(), {}, {}, SIZE_MAX, FetchError::kRedirect, 302},
      {"a redirect to file:", toFile.port(), {}, {}, SIZE_MAX, FetchError::kRedirect, 302},
      {"a scheme not fetched", big.port(), {},
       [](HttpRequest& request) { request.scheme = "ftp"; }, SIZE_MAX, FetchError::kOther, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const FetchOutcome outcome = Fetch(row.port, row.options, row.adjust, row.sinkLimit);
    EXPECT_EQ(outcome.error, row.error);
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.sent, row.status != 0);
    EXPECT_FALSE(outcome.complete());
  }
  EXPECT_EQ(tls.handshakes(), 0);
  // A whole body is no failure.
  const FetchOutcome whole = Fetch(big.port());
  EXPECT_EQ(whole.error, FetchError::kNone);
  EXPECT_TRUE(whole.complete());
  EXPECT_EQ(body_, body);
}

TEST_F(FetchErrorTest, CancelledFetchesAreNamed) {
  FaultServer stalling(Stall("partial"));
  std::atomic<bool> cancel{false};
  HttpClientOptions options;
  options.cancel = &cancel;
  // After 300 ms the stalling server has sent "partial" and gone quiet, so the cancel lands in the
  // middle of the body.
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  const FetchOutcome underWay = Fetch(stalling.port(), options);
  canceller.join();
  EXPECT_EQ(underWay.error, FetchError::kCancelled);
  // Bytes delivered before the cancel remain in body_.
  EXPECT_EQ(body_, "partial");

  // Once cancelled, nothing more goes out.
  const FetchOutcome after = Fetch(stalling.port(), options);
  EXPECT_EQ(after.error, FetchError::kCancelled);
  EXPECT_FALSE(after.sent);
  EXPECT_EQ(stalling.connections(), 1);
}

}  // namespace
}  // namespace funnex
