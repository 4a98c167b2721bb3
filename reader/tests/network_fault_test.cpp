// Funnex against web sites that fail in each way we know of. Every row must
// end with a finished run: exit 0, the day's page written, and the strip's
// identifier or NotFound in it. The rows that need the time bounds run on
// the curl client directly, with the bounds shortened.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "fault_server.h"
#include "process_runner.h"
#include "self_signed_endpoint.h"
#include "tests/temp_dir.h"
#include "tests/test_platform.h"
#include "web/web_access.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::FaultServer;
using testing::SelfSignedEndpoint;

const std::string kClock = "faketime '2026-12-15 12:00:00' ";  // a Tuesday: no update check
const std::string kStrip = "<img src=\"/art/good123.gif\">";
const std::string kFound = "<img src=\"good123.gif\">\r\n";
const std::string kNotFound = "<img src=\"NotFound.gif\">\r\n";

std::string Response(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Redirect(const std::string& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// Answers every connection with |bytes|, then closes it.
FaultServer::Behaviour Answer(std::string bytes) {
  return [bytes](int fd, const std::atomic<bool>&) { FaultServer::Send(fd, bytes); };
}

class NetworkFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("comic_in.htm", "<img src=\"STRIPID.gif\">\r\n");
    WriteBytes("comics.ini", "URL|\r\nSTRIPID|site.example|/strip|src=\"/art/\r\n");
  }

  // Runs Funnex with every http fetch going to |proxyPort|; https goes
  // straight to its host.
  testing::ProcessResult Run(int proxyPort) {
    return testing::RunWithoutDisplay(
        dir_.path(),
        "-u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY TZ=UTC "
        "http_proxy=http://127.0.0.1:" +
            std::to_string(proxyPort) + " no_proxy=",
        kClock + "'" + FUNNEX_BINARY + "'");
  }

  comics::testing::ScopedTempDir dir_;
};

struct Row {
  const char* fault;
  FaultServer::Behaviour behaviour;
  bool identifierMayArrive;  // a part of the page came before the fault
};

TEST_F(NetworkFaultTest, EveryFaultEndsInAWrittenPage) {
  const Row rows[] = {
      {"reset in the middle of the body",
       [](int fd, const std::atomic<bool>&) {
         FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + kStrip +
                                   std::string(5000, ' '));
         FaultServer::Reset(fd);
       },
       true},
      {"chunked encoding that breaks off",
       Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1c\r\n" + kStrip +
              "\r\n400\r\nabc"),
       true},
      {"a redirect loop", Answer(Redirect("http://site.example/strip")), false},
      {"a redirect to file:", Answer(Redirect("file:///etc/passwd")), false},
      {"a redirect to ftp:", Answer(Redirect("ftp://127.0.0.1/strip")), false},
      {"a redirect to gopher:", Answer(Redirect("gopher://127.0.0.1/strip")), false},
      {"no status line", Answer(kStrip + "\r\n"), false},
      {"headers of 1 MB",
       Answer("HTTP/1.1 200 OK\r\nX-Filler: " + std::string(1 << 20, 'a') +
              "\r\nContent-Length: 28\r\n\r\n" + kStrip),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    std::filesystem::remove("comic_out.htm");
    FaultServer server(row.behaviour);
    testing::ProcessResult result = Run(server.port());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_GE(server.connections(), 1);
    EXPECT_LE(server.connections(), 11);  // the first request and at most ten redirects
    const std::string page = ReadBytes("comic_out.htm");
    if (row.identifierMayArrive && page == kFound) continue;
    EXPECT_EQ(page, kNotFound);
  }
}

TEST_F(NetworkFaultTest, RefusedConnectionEndsInNotFound) {
  comics::testing::ClosedPort refusing;
  testing::ProcessResult result = Run(refusing.port());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes("comic_out.htm"), kNotFound);
}

// A body that would take the run to hundreds of megabytes is broken off at
// the size cap.
TEST_F(NetworkFaultTest, HugeBodyIsNotHeldInMemory) {
  FaultServer server([](int fd, const std::atomic<bool>& stopping) {
    const std::string chunk(64 * 1024, 'x');
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\n");
    for (int sent = 0; sent < 3200 && !stopping; ++sent) {
      if (!FaultServer::Send(fd, chunk)) return;
    }
  });
  testing::ProcessResult result = Run(server.port());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes("comic_out.htm"), kNotFound);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_LT(children.ru_maxrss, 150 * 1024) << "kilobytes at the peak of the largest run";
}

TEST_F(NetworkFaultTest, SelfSignedCertificateIsRefused) {
  SelfSignedEndpoint endpoint(dir_.path(), Response(kStrip));
  ASSERT_TRUE(endpoint.made());
  FaultServer proxy(
      Answer(Redirect("https://127.0.0.1:" + std::to_string(endpoint.port()) + "/strip")));
  testing::ProcessResult result = Run(proxy.port());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes("comic_out.htm"), kNotFound);
  EXPECT_EQ(endpoint.handshakes(), 0);
}

// The time bounds, shortened, on the curl client itself.
class BoundedFetchTest : public ::testing::Test {
 protected:
  CWebAccess Web(const HttpClientOptions& options, int port) {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(options, &failure);
    EXPECT_NE(client, nullptr) << failure;
    return CWebAccess(std::move(client), port);
  }

  comics::testing::ScopedTempDir dir_;
};

// One byte every 100 ms never trips the stall timeout; only the overall
// bound ends the fetch, long before the 30 s the server would go on for.
TEST_F(BoundedFetchTest, TrickleEndsAtTheOverallBound) {
  FaultServer server([](int fd, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n");
    for (int sent = 0; sent < 300 && !stopping; ++sent) {
      if (!FaultServer::Send(fd, "x")) return;
      std::this_thread::sleep_for(100ms);
    }
  });
  HttpClientOptions options;
  options.stallTimeout = 30s;
  options.overallTimeout = 1s;
  CWebAccess web = Web(options, server.port());
  std::string text;
  FetchOutcome outcome = web.FetchToString("127.0.0.1", "/strip", text);
  EXPECT_EQ(outcome.status, 200);
  EXPECT_FALSE(outcome.complete());
  EXPECT_LT(text.size(), 300u);
  EXPECT_EQ(text, std::string(text.size(), 'x'));  // what arrived stays
}

// Past either cap the fetch fails like a broken connection, keeping what fitted.
TEST_F(BoundedFetchTest, BodiesPastTheCapsAreBrokenOff) {
  const std::string body(1 << 20, 'x');
  FaultServer server(Answer(Response(body)));
  const struct {
    const char* cap;
    long long clientCap;
    size_t callerCap;
  } cases[] = {
      {"the client's", 64 * 1024, SIZE_MAX},
      {"the caller's", HttpClientOptions::kMaxBodySize, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    HttpClientOptions options;
    options.maxBodySize = c.clientCap;
    CWebAccess web = Web(options, server.port());
    std::string text = "kept|";
    FetchOutcome outcome = web.FetchToString("127.0.0.1", "/strip", text, c.callerCap);
    EXPECT_FALSE(outcome.complete());
    EXPECT_LE(text.size() - 5, std::min<size_t>(c.clientCap, c.callerCap));
    EXPECT_EQ(text, "kept|" + std::string(text.size() - 5, 'x'));
  }
  // A body within both caps arrives whole.
  CWebAccess web = Web({}, server.port());
  std::string text;
  EXPECT_TRUE(web.FetchToString("127.0.0.1", "/strip", text, 1 << 20).complete());
  EXPECT_EQ(text, body);
}

}  // namespace
}  // namespace funnex
