// CWebAccess on the platform's HTTP client, against a real HTTP server on loopback.

#include "web/web_access.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/temp_dir.h"
#include "tests/test_platform.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using comics::testing::ClosedPort;
using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;
using Clock = std::chrono::steady_clock;

constexpr char kHost[] = "127.0.0.1";
constexpr char kBefore[] = "kept|";

// |size| bytes of a repeating pattern.
std::string PatternBody(size_t size) {
  std::string body;
  for (size_t i = 0; i < size; ++i) body.push_back(static_cast<char>('a' + i % 26));
  return body;
}

// Every byte value, zero included, many times over.
std::string BinaryBody() {
  std::string body;
  for (int round = 0; round < 40; ++round) {
    for (int b = 0; b < 256; ++b) body.push_back(static_cast<char>(b));
  }
  return body;
}

const std::string kSizedBody = PatternBody(120);
const std::string kChunkedBody = PatternBody(12000);
const std::string kBinaryBody = BinaryBody();
const std::string kNotFoundBody = "<html><body>No such strip</body></html>";
const std::string kTaggedBody = "<p>today's strip</p>";
constexpr char kTaggedType[] = "text/html; charset=iso-8859-1";
constexpr char kTag[] = "\"v2\"";
constexpr char kModified[] = "Tue, 15 Dec 2026 06:00:00 GMT";

class WebAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddRoutes();
    port_ = server_.bind_to_any_port(kHost);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }

  void TearDown() override {
    releaseStall_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // A web access on the test server's port, or on |port|.
  CWebAccess Web(const HttpClientOptions& options = {}, int port = 0) {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(options, &failure);
    EXPECT_NE(client, nullptr) << failure;
    return CWebAccess(std::move(client), port != 0 ? port : port_);
  }

  // The paths of the requests that reached the server, in order.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // An http request to the test server for |path|.
  HttpRequest Request(const std::string& path) {
    HttpRequest request;
    request.host = kHost;
    request.port = port_;
    request.path = path;
    return request;
  }

  std::string UrlOf(const std::string& path) const {
    return "http://" + std::string(kHost) + ":" + std::to_string(port_) + path;
  }

  httplib::Headers LastHeaders() {
    std::lock_guard lock(mutex_);
    return lastHeaders_;
  }

  ScopedTempDir dir_;

 private:
  void Route(const std::string& path, httplib::Server::Handler handler) {
    server_.Get(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(req.path);
        lastHeaders_ = req.headers;
      }
      handler(req, res);
    });
  }

  void AddRoutes() {
    Route("/sized", [](auto&, auto& res) { res.set_content(kSizedBody, "text/html"); });
    Route("/empty", [](auto&, auto& res) { res.set_content("", "text/html"); });
    Route("/binary",
          [](auto&, auto& res) { res.set_content(kBinaryBody, "application/octet-stream"); });
    Route("/chunked", [](auto&, auto& res) {
      res.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= kChunkedBody.size()) {
          sink.done();
        } else {
          sink.write(kChunkedBody.data() + offset,
                     std::min<size_t>(3000, kChunkedBody.size() - offset));
        }
        return true;
      });
    });
    Route("/missing", [](auto&, auto& res) {
      res.status = 404;
      res.set_content(kNotFoundBody, "text/html");
    });
    Route("/moved", [](auto&, auto& res) { res.set_redirect("/sized"); });
    Route("/loop", [](auto&, auto& res) { res.set_redirect("/loop"); });
    Route("/to-file", [this](auto&, auto& res) {
      res.set_redirect("file://" + (dir_.path() / "secret.txt").string());
    });
    Route("/echo", [](auto&, auto& res) { res.set_content("echo", "text/plain"); });
    // Answers 304 to a request that names its ETag or its date.
    Route("/tagged", [](auto& req, auto& res) {
      res.set_header("ETag", kTag);
      res.set_header("Last-Modified", kModified);
      if (req.get_header_value("If-None-Match") == kTag ||
          req.get_header_value("If-Modified-Since") == kModified) {
        res.status = 304;
        return;
      }
      res.set_content(kTaggedBody, kTaggedType);
    });
    Route("/tagged-moved", [](auto&, auto& res) {
      res.set_header("ETag", "\"moved\"");
      res.set_header("Last-Modified", "Mon, 14 Dec 2026 06:00:00 GMT");
      res.set_header("Retry-After", "5");
      res.set_redirect("/tagged");
    });
    Route("/busy", [](auto& req, auto& res) {
      res.status = 503;
      res.set_header("Retry-After", req.get_param_value("after"));
    });
    // Sends "partial", then nothing until the test ends.
    Route("/stall", [this](auto&, auto& res) {
      res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("partial", 7);
        const auto giveUp = Clock::now() + 20s;
        while (!releaseStall_ && Clock::now() < giveUp) std::this_thread::sleep_for(10ms);
        sink.done();
        return true;
      });
    });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> releaseStall_{false};
  std::mutex mutex_;
  std::vector<std::string> requests_;
  httplib::Headers lastHeaders_;
};

// Bodies arrive whole and byte for byte, whatever their status and framing,
// appended to a string and written to a file alike.
TEST_F(WebAccessTest, DeliversTheBodyOfEveryResponse) {
  const struct {
    const char* path;
    long status;
    long long contentLength;
    std::string body;
  } cases[] = {
      {"/sized", 200, 120, kSizedBody},
      {"/chunked", 200, -1, kChunkedBody},
      {"/empty", 200, 0, ""},
      {"/missing", 404, static_cast<long long>(kNotFoundBody.size()), kNotFoundBody},
      {"/binary", 200, static_cast<long long>(kBinaryBody.size()), kBinaryBody},
      {"/moved", 200, 120, kSizedBody},
  };
  CWebAccess web = Web();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = kBefore;
    FetchOutcome toString = web.FetchToString(kHost, c.path, text);
    EXPECT_EQ(text, kBefore + c.body);
    EXPECT_EQ(toString.status, c.status);
    EXPECT_EQ(toString.contentLength, c.contentLength);
    EXPECT_EQ(toString.bodySize, static_cast<long long>(c.body.size()));
    EXPECT_TRUE(toString.complete());

    WriteBytes("body.bin", "old contents, longer than some of the bodies");
    FileFetchOutcome toFile = web.FetchToFile(kHost, c.path, "body.bin");
    EXPECT_EQ(ReadBytes("body.bin"), c.body);
    EXPECT_TRUE(toFile.created);
    EXPECT_TRUE(toFile.fetch.complete());
  }
}

TEST_F(WebAccessTest, SendsNoCachePragmaAndAgentButNoReferer) {
  std::string text;
  Web().FetchToString(kHost, "/echo", text);
  httplib::Headers headers = LastHeaders();
  ASSERT_EQ(Requests(), std::vector<std::string>{"/echo"});
  EXPECT_EQ(headers.count("Pragma"), 1u);
  EXPECT_EQ(headers.find("Pragma")->second, "no-cache");
  ASSERT_EQ(headers.count("User-Agent"), 1u);
  EXPECT_EQ(headers.find("User-Agent")->second, std::string("Funnex/") + FUNNEX_VERSION);
  EXPECT_EQ(headers.count("Referer"), 0u);
}

// The address and headers are the final response's, not a redirect's.
TEST_F(WebAccessTest, ReportsTheFinalResponsesAddressAndHeaders) {
  const struct {
    const char* path;
    const char* finalPath;
    long status;
    const char* contentType;
    const char* etag;
    const char* lastModified;
    long retryAfterSeconds;
  } cases[] = {
      {"/tagged", "/tagged", 200, kTaggedType, kTag, kModified, -1},
      {"/tagged-moved", "/tagged", 200, kTaggedType, kTag, kModified, -1},
      {"/busy?after=120", "/busy?after=120", 503, "", "", "", 120},
      {"/busy?after=0", "/busy?after=0", 503, "", "", "", 0},
      {"/busy?after=Wed,%2016%20Dec%202026%2007:28:00%20GMT",
       "/busy?after=Wed,%2016%20Dec%202026%2007:28:00%20GMT", 503, "", "", "", -1},
      {"/busy?after=-5", "/busy?after=-5", 503, "", "", "", -1},
      {"/busy?after=soon", "/busy?after=soon", 503, "", "", "", -1},
  };
  CWebAccess web = Web();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text;
    const FetchOutcome outcome = web.FetchRequest(Request(c.path), text);
    EXPECT_EQ(outcome.error, FetchError::kNone);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.finalUrl, UrlOf(c.finalPath));
    EXPECT_EQ(outcome.contentType, c.contentType);
    EXPECT_EQ(outcome.etag, c.etag);
    EXPECT_EQ(outcome.lastModified, c.lastModified);
    EXPECT_EQ(outcome.retryAfterSeconds, c.retryAfterSeconds);
  }
}

// A resource that has not changed since the ETag or date the request names
// is answered 304, complete and without a body.
TEST_F(WebAccessTest, SendsConditionalHeadersAndTakesNotModified) {
  const struct {
    const char* ifNoneMatch;
    const char* ifModifiedSince;
    long status;
    std::string body;
  } cases[] = {
      {"", "", 200, kTaggedBody},
      {kTag, "", 304, ""},
      {"", kModified, 304, ""},
      {"\"v1\"", "", 200, kTaggedBody},
      {"\"v1\"", "Mon, 14 Dec 2026 06:00:00 GMT", 200, kTaggedBody},
  };
  CWebAccess web = Web();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ifNoneMatch) + "|" + c.ifModifiedSince);
    HttpRequest request = Request("/tagged");
    request.ifNoneMatch = c.ifNoneMatch;
    request.ifModifiedSince = c.ifModifiedSince;
    std::string text = kBefore;
    const FetchOutcome outcome = web.FetchRequest(request, text);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, FetchError::kNone);
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(text, kBefore + c.body);
    EXPECT_EQ(outcome.etag, kTag);

    const httplib::Headers headers = LastHeaders();
    const auto sent = [&headers](const char* name) {
      auto found = headers.find(name);
      return found == headers.end() ? std::string() : found->second;
    };
    EXPECT_EQ(sent("If-None-Match"), c.ifNoneMatch);
    EXPECT_EQ(sent("If-Modified-Since"), c.ifModifiedSince);
  }
}

// A line break in a condition would start a header of the server's choosing.
TEST_F(WebAccessTest, ConditionWithALineBreakIsNeverSent) {
  for (const char* tag : {"\"v2\"\r\nX-Injected: 1", "\"v2\"\nX-Injected: 1", "\"v2\"\r"}) {
    HttpRequest request = Request("/tagged");
    request.ifNoneMatch = tag;
    std::string text;
    const FetchOutcome outcome = Web().FetchRequest(request, text);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.error, FetchError::kOther);
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WebAccessTest, UnreachableHostDeliversNothing) {
  ClosedPort closed;
  CWebAccess web = Web({}, closed.port());
  std::string text = kBefore;
  FetchOutcome outcome = web.FetchToString(kHost, "/sized", text);
  EXPECT_EQ(text, kBefore);
  EXPECT_FALSE(outcome.sent);
  EXPECT_FALSE(outcome.complete());

  const FileFetchOutcome toFile = web.FetchToFile(kHost, "/sized", "body.bin");
  EXPECT_TRUE(toFile.created);
  EXPECT_FALSE(toFile.fetch.sent);
  EXPECT_EQ(ReadBytes("body.bin"), "");
}

// Redirects that lead off the web, or nowhere, deliver nothing.
TEST_F(WebAccessTest, RefusesBadRedirects) {
  WriteBytes(dir_.path() / "secret.txt", "secret");
  CWebAccess web = Web();
  for (const char* path : {"/to-file", "/loop"}) {
    SCOPED_TRACE(path);
    std::string text = kBefore;
    FetchOutcome outcome = web.FetchToString(kHost, path, text);
    EXPECT_EQ(text, kBefore);
    EXPECT_FALSE(outcome.complete());
  }
  EXPECT_LE(Requests().size(), 1u + 11u);  // one for /to-file, at most 11 for /loop
}

TEST_F(WebAccessTest, StalledTransferEndsAfterTheStallTimeout) {
  HttpClientOptions options;
  options.stallTimeout = 1s;
  CWebAccess web = Web(options);
  std::string text = kBefore;
  const Clock::time_point start = Clock::now();
  FetchOutcome outcome = web.FetchToString(kHost, "/stall", text);
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(text, std::string(kBefore) + "partial");  // what arrived stays
  EXPECT_EQ(outcome.status, 200);
  EXPECT_FALSE(outcome.complete());
}

// The stall timeout is left long: only the cancel flag can end this fetch
// soon, and curl must look at it while no byte arrives.
TEST_F(WebAccessTest, CancelFlagEndsAStalledTransfer) {
  std::atomic<bool> cancel{false};
  HttpClientOptions options;
  options.cancel = &cancel;
  CWebAccess web = Web(options);
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  std::string text;
  const Clock::time_point start = Clock::now();
  FetchOutcome outcome = web.FetchToString(kHost, "/stall", text);
  const Clock::duration elapsed = Clock::now() - start;
  canceller.join();
  EXPECT_LT(elapsed, 5s);
  EXPECT_FALSE(outcome.complete());

  // Once cancelled, no further request goes out.
  web.FetchToString(kHost, "/echo", text);
  EXPECT_EQ(Requests(), std::vector<std::string>{"/stall"});
}

TEST_F(WebAccessTest, UnsafeAddressesAreNeverRequested) {
  const struct {
    std::string host;
    std::string path;
  } errors[] = {
      {"user@127.0.0.1", "/echo"},
      {"127.0.0.1:81", "/echo"},
      {"http://127.0.0.1", "/echo"},
      {"127.0.0.1 x", "/echo"},
      {"127.0.0.1/echo", "/"},
      {"", "/echo"},
      {kHost, "echo"},
      {kHost, ""},
      {kHost, "/ec ho"},
      {kHost, "/echo\tx"},
      {kHost, "/echo\r\nX-Injected: 1"},
      {kHost, std::string("/echo\0x", 7)},
      {kHost, "/echo\x7f"},
  };
  CWebAccess web = Web();
  for (const auto& e : errors) {
    SCOPED_TRACE(e.host + " " + e.path);
    EXPECT_FALSE(CWebAccess::IsSafeAddress(e.host, e.path));
    std::string text = kBefore;
    FetchOutcome outcome = web.FetchToString(e.host, e.path, text);
    EXPECT_EQ(text, kBefore);
    EXPECT_FALSE(outcome.sent);
    WriteBytes("body.bin", "old");
    EXPECT_FALSE(web.FetchToFile(e.host, e.path, "body.bin").fetch.sent);
    EXPECT_EQ(ReadBytes("body.bin"), "");
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WebAccessTest, SafeAddressesAreBareHostsAndAbsolutePaths) {
  const struct {
    const char* host;
    const char* path;
  } cases[] = {
      {"www.example-comics.com", "/"},
      {"127.0.0.1", "/strips/today.html?date=2024-01-01&x=%20"},
      {"WWW.Example.COM", "/a/b/c.gif#top"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CWebAccess::IsSafeAddress(c.host, c.path)) << c.host << c.path;
  }
}

TEST_F(WebAccessTest, FileThatCannotBeCreatedIsToldAndNothingIsSent) {
  const FileFetchOutcome outcome = Web().FetchToFile(kHost, "/sized", "no_such_dir/body.bin");
  EXPECT_FALSE(outcome.created);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(outcome.fetch.sent);
  EXPECT_FALSE(std::filesystem::exists("no_such_dir"));
}

}  // namespace
}  // namespace funnex
