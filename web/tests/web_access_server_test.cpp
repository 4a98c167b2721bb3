// CWebAccess on the platform's HTTP client, against loopback_server.py: for
// builds whose tests can't hold a server of their own (Windows, under Wine).
// The server's port comes in COMICS_LOOPBACK_PORT.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/temp_dir.h"
#include "tests/test_platform.h"
#include "web/web_access.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using Clock = std::chrono::steady_clock;

// Every fetch goes to this host; only the port changes.
constexpr char kHost[] = "127.0.0.1";
// Put in a string before a fetch, so a test can see that the fetch appends and leaves earlier
// contents alone.
constexpr char kBefore[] = "kept|";

// Repeats the alphabet, so a shorter body is a prefix of a longer one; PatternBody(30) ends in
// "abcd".
std::string PatternBody(size_t size) {
  std::string body;
  for (size_t i = 0; i < size; ++i) body.push_back(static_cast<char>('a' + i % 26));
  return body;
}

// Every byte value, NUL and high bytes included, 40 times over: 10240 bytes, as the /binary case
// expects.
std::string BinaryBody() {
  std::string body;
  for (int round = 0; round < 40; ++round) {
    for (int b = 0; b < 256; ++b) body.push_back(static_cast<char>(b));
  }
  return body;
}

const std::string kNotFoundBody = "<html><body>No such strip</body></html>";
constexpr char kTaggedType[] = "text/html; charset=iso-8859-1";
constexpr char kTag[] = "\"v2\"";
constexpr char kModified[] = "Tue, 15 Dec 2026 06:00:00 GMT";

// A last line without a newline still counts, and a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class WebAccessServerTest : public ::testing::Test {
 protected:
  // A fatal ASSERT in SetUp skips the test body, so every test stops here without the port.
  void SetUp() override {
    const char* port = std::getenv("COMICS_LOOPBACK_PORT");
    ASSERT_NE(port, nullptr) << "run under loopback_server.py";
    port_ = std::atoi(port);
  }

  // A port of 0 means the loopback server's own; a client that can't be made fails the test with
  // NewHttpClient's reason.
  CWebAccess Web(const HttpClientOptions& options = {}, int port = 0) {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(options, &failure);
    EXPECT_NE(client, nullptr) << failure;
    return CWebAccess(std::move(client), port != 0 ? port : port_);
  }

  // A bare request to the loopback server, for tests that set conditions on it before
  // FetchRequest.
  HttpRequest Request(const std::string& path) const {
    HttpRequest request;
    request.host = kHost;
    request.port = port_;
    request.path = path;
    return request;
  }

  // What the server says of itself, through a client of its own.
  std::string Ask(const std::string& path) {
    std::string text;
    // A fresh client each time, so asking never sees the options or the cancel flag of the client
    // under test.
    Web().FetchToString(kHost, path, text);
    return text;
  }

  // The paths asked for since the test began.
  std::vector<std::string> Requests() {
    std::vector<std::string> all = Lines(Ask("/log"));
    // Skips the lines counted by MarkLog; with no MarkLog call logStart_ is 0 and the whole log
    // comes back.
    return std::vector<std::string>(all.begin() + static_cast<long>(logStart_), all.end());
  }

  // Call this before the requests a test means to count.
  void MarkLog() { logStart_ = Lines(Ask("/log")).size(); }

  int port_ = 0;
  size_t logStart_ = 0;
  comics::testing::ScopedTempDir dir_;
};

TEST_F(WebAccessServerTest, DeliversTheBodyOfEveryResponse) {
  // /chunked expects contentLength -1, the 404 page comes through like any other body, and /moved
  // must end at a 200 with /sized's body.
  const struct {
    const char* path;
    long status;
    long long contentLength;
    std::string body;
  } cases[] = {
      {"/sized", 200, 120, PatternBody(120)},
      {"/chunked", 200, -1, PatternBody(12000)},
      {"/empty", 200, 0, ""},
      {"/missing", 404, static_cast<long long>(kNotFoundBody.size()), kNotFoundBody},
      {"/binary", 200, 10240, BinaryBody()},
      {"/moved", 200, 120, PatternBody(120)},
  };
  CWebAccess web = Web();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = kBefore;
    // Each case is fetched twice through the same client: into a string, then into a file.
    FetchOutcome toString = web.FetchToString(kHost, c.path, text);
    EXPECT_EQ(text, kBefore + c.body);
    EXPECT_EQ(toString.status, c.status);
    EXPECT_EQ(toString.contentLength, c.contentLength);
    EXPECT_EQ(toString.bodySize, static_cast<long long>(c.body.size()));
    EXPECT_TRUE(toString.complete());

    // The file must end up holding the body exactly, so the fetch has to replace it, not overwrite
    // its start; for /empty all 44 old bytes must go.
    WriteBytes("body.bin", "old contents, longer than some of the bodies");
    FileFetchOutcome toFile = web.FetchToFile(kHost, c.path, "body.bin");
    EXPECT_EQ(ReadBytes("body.bin"), c.body);
    EXPECT_TRUE(toFile.created);
    EXPECT_TRUE(toFile.fetch.complete());
  }
}

TEST_F(WebAccessServerTest, SendsNoCachePragmaAndAgentButNoReferer) {
  // /echo answers with the request's header lines, one per line.
  std::vector<std::string> headers = Lines(Ask("/echo"));
  auto has = [&headers](const std::string& line) {
    return std::find(headers.begin(), headers.end(), line) != headers.end();
  };
  EXPECT_TRUE(has("Pragma: no-cache"));
  EXPECT_TRUE(has(std::string("User-Agent: Funnex/") + FUNNEX_VERSION));
  // rfind(prefix, 0) is 0 only when the line starts with the prefix, so any Referer line fails.
  for (const std::string& line : headers) EXPECT_NE(line.rfind("Referer:", 0), 0u) << line;
}

// The address and headers are the final response's, not a redirect's.
TEST_F(WebAccessServerTest, ReportsTheFinalResponsesAddressAndHeaders) {
  // /tagged-moved must report /tagged as its address along with its headers, and a date-form
  // Retry-After comes back as -1, as ParseRetryAfter gives.
  const struct {
    const char* path;
    const char* finalPath;
    long status;
    const char* contentType;
    const char* etag;
    long retryAfterSeconds;
  } cases[] = {
      {"/tagged", "/tagged", 200, kTaggedType, kTag, -1},
      {"/tagged-moved", "/tagged", 200, kTaggedType, kTag, -1},
      {"/busy?after=120", "/busy?after=120", 503, "", "", 120},
      {"/busy?after=Wed,%2016%20Dec%202026%2007:28:00%20GMT",
       "/busy?after=Wed,%2016%20Dec%202026%2007:28:00%20GMT", 503, "", "", -1},
  };
  CWebAccess web = Web();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text;
    const FetchOutcome outcome = web.FetchRequest(Request(c.path), text);
    EXPECT_EQ(outcome.error, FetchError::kNone);
    EXPECT_EQ(outcome.status, c.status);
    // The loopback port shows in the final URL.
    EXPECT_EQ(outcome.finalUrl, "http://127.0.0.1:" + std::to_string(port_) + c.finalPath);
    EXPECT_EQ(outcome.contentType, c.contentType);
    EXPECT_EQ(outcome.etag, c.etag);
    // Last-Modified is expected exactly when the case has an ETag; an empty etag has NUL as its
    // first char.
    EXPECT_EQ(outcome.lastModified, *c.etag != 0 ? kModified : "");
    EXPECT_EQ(outcome.retryAfterSeconds, c.retryAfterSeconds);
  }
}

// The conditions go out as headers; an unchanged page comes back 304, whole
// and without a body.
TEST_F(WebAccessServerTest, SendsConditionsAndTakesNotModified) {
  // /echo reflects what was sent, so both condition headers must appear among its lines.
  HttpRequest echo = Request("/echo");
  echo.ifNoneMatch = kTag;
  echo.ifModifiedSince = kModified;
  std::string text;
  Web().FetchRequest(echo, text);
  const std::vector<std::string> headers = Lines(text);
  EXPECT_NE(std::find(headers.begin(), headers.end(), std::string("If-None-Match: ") + kTag),
            headers.end());
  EXPECT_NE(std::find(headers.begin(), headers.end(),
                      std::string("If-Modified-Since: ") + kModified),
            headers.end());

  HttpRequest tagged = Request("/tagged");
  tagged.ifNoneMatch = kTag;
  // A 304 carries no body, so the text stays exactly kBefore while the fetch still counts as
  // complete and error-free.
  text = kBefore;
  const FetchOutcome outcome = Web().FetchRequest(tagged, text);
  EXPECT_EQ(outcome.status, 304);
  EXPECT_EQ(outcome.error, FetchError::kNone);
  EXPECT_TRUE(outcome.complete());
  EXPECT_EQ(text, kBefore);
}

TEST_F(WebAccessServerTest, UnreachableHostDeliversNothing) {
  // Nothing is expected to listen here: sent stays false and the error is kConnect.
  comics::testing::ClosedPort closed;
  CWebAccess web = Web({}, closed.port());
  std::string text = kBefore;
  FetchOutcome outcome = web.FetchToString(kHost, "/sized", text);
  EXPECT_EQ(text, kBefore);
  EXPECT_FALSE(outcome.sent);
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error, FetchError::kConnect);
  // Even without a connection the file is created, and left empty.
  const FileFetchOutcome toFile = web.FetchToFile(kHost, "/sized", "body.bin");
  EXPECT_TRUE(toFile.created);
  EXPECT_FALSE(toFile.fetch.sent);
  EXPECT_EQ(ReadBytes("body.bin"), "");
}

// Redirects that lead off the web, or nowhere, deliver nothing.
TEST_F(WebAccessServerTest, RefusesBadRedirects) {
  MarkLog();
  CWebAccess web = Web();
  // Neither redirect may add anything to the text; both must fail as kRedirect.
  for (const char* path : {"/to-file", "/loop"}) {
    SCOPED_TRACE(path);
    std::string text = kBefore;
    FetchOutcome outcome = web.FetchToString(kHost, path, text);
    EXPECT_EQ(text, kBefore);
    EXPECT_FALSE(outcome.complete());
    EXPECT_EQ(outcome.error, FetchError::kRedirect);
  }
  // MarkLog before the fetches keeps other tests' requests out of this count.
  EXPECT_LE(Requests().size(), 1u + 11u);  // one for /to-file, at most 11 for /loop
}

TEST_F(WebAccessServerTest, StalledTransferEndsAfterTheStallTimeout) {
  HttpClientOptions options;
  // One second without bytes should end /stall; the 5s bound below leaves room for a slow start.
  options.stallTimeout = 1s;
  CWebAccess web = Web(options);
  std::string text = kBefore;
  const Clock::time_point start = Clock::now();
  FetchOutcome outcome = web.FetchToString(kHost, "/stall", text);
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(text, std::string(kBefore) + "partial");  // what arrived stays
  EXPECT_EQ(outcome.status, 200);
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error, FetchError::kStallTimeout);
}

// Bytes keep coming, so the stall timeout never trips; the overall bound
// ends the fetch long before the server would.
TEST_F(WebAccessServerTest, OverallBoundEndsASteadyTrickle) {
  HttpClientOptions options;
  options.overallTimeout = 1s;
  CWebAccess web = Web(options);
  std::string text;
  FetchOutcome outcome = web.FetchToString(kHost, "/trickle", text);
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error, FetchError::kOverallTimeout);
  EXPECT_LT(text.size(), 200u);  // the server's whole answer is 200 bytes
}

TEST_F(WebAccessServerTest, BodyPastTheCapEndsTheFetch) {
  HttpClientOptions options;
  // Caps the body at 5000 of /chunked's 12000 bytes.
  options.maxBodySize = 5000;
  CWebAccess web = Web(options);
  std::string text;
  FetchOutcome outcome = web.FetchToString(kHost, "/chunked", text);
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error, FetchError::kTooLarge);
  // What was kept must stay within the cap and be a true prefix of the pattern, with nothing
  // skipped or repeated.
  EXPECT_LE(text.size(), 5000u);
  EXPECT_EQ(text, PatternBody(12000).substr(0, text.size()));
}

// The stall timeout is left long: only the cancel flag can end this fetch
// soon. Windows ends a blocked WinInet call when another thread closes its
// handle; Wine does not, so its run leaves this test out (see windows.cmake).
TEST_F(WebAccessServerTest, CancelFlagEndsAStalledTransfer) {
  std::atomic<bool> cancel{false};
  HttpClientOptions options;
  options.cancel = &cancel;
  CWebAccess web = Web(options);
  // Sets the flag from another thread 300ms in, while the fetch waits on /stall.
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  std::string text;
  const Clock::time_point start = Clock::now();
  FetchOutcome outcome = web.FetchToString(kHost, "/stall", text);
  const Clock::duration elapsed = Clock::now() - start;
  // Joining before the checks means the thread is never destroyed while joinable, which would call
  // std::terminate.
  canceller.join();
  EXPECT_LT(elapsed, 5s);
  EXPECT_FALSE(outcome.complete());
}

// A fetch cut short by the cancel flag is not complete, and once the flag is
// set no further request goes out. The stall timeout bounds the wait where
// closing the handles does not end it at once.
TEST_F(WebAccessServerTest, CancelledClientSendsNothingMore) {
  MarkLog();
  std::atomic<bool> cancel{false};
  HttpClientOptions options;
  options.cancel = &cancel;
  options.stallTimeout = 2s;
  CWebAccess web = Web(options);
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  std::string text;
  FetchOutcome outcome = web.FetchToString(kHost, "/stall", text);
  canceller.join();
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error, FetchError::kCancelled);

  // The same client, its flag still set, must not send /echo, so the log since MarkLog holds
  // /stall alone.
  web.FetchToString(kHost, "/echo", text);
  EXPECT_EQ(Requests(), std::vector<std::string>{"/stall"});
}

// Several threads fetch through one client at once, as the prefetching does.
TEST_F(WebAccessServerTest, OneClientServesSeveralThreadsAtOnce) {
  std::string failure;
  // One client shared by six threads, so concurrent use of that one client is what gets tested.
  std::unique_ptr<HttpClient> client = NewHttpClient({}, &failure);
  ASSERT_NE(client, nullptr) << failure;
  const char* paths[] = {"/sized", "/chunked", "/binary", "/missing", "/moved", "/sized"};
  // Each thread writes only its own slot, so no lock is needed, and the joins make the writes
  // visible.
  std::string bodies[std::size(paths)];
  FetchOutcome outcomes[std::size(paths)];
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(paths); ++i) {
    threads.emplace_back([&, i] {
      outcomes[i] = client->Get(kHost, port_, paths[i], [&bodies, i](const char* data, size_t n) {
        bodies[i].append(data, n);
        return true;
      });
    });
  }
  for (std::thread& t : threads) t.join();
  // These follow the order of paths, /missing's 404 page included.
  const std::string expected[] = {PatternBody(120), PatternBody(12000), BinaryBody(),
                                  kNotFoundBody,    PatternBody(120),   PatternBody(120)};
  for (size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_EQ(bodies[i], expected[i]) << paths[i];
    EXPECT_TRUE(outcomes[i].complete()) << paths[i];
  }
}

TEST_F(WebAccessServerTest, FileThatCannotBeCreatedIsToldAndNothingIsSent) {
  MarkLog();
  // The missing directory means the file can't be made, and then no request may go out, leaving
  // the log empty.
  const FileFetchOutcome outcome = Web().FetchToFile(kHost, "/sized", "no_such_dir/body.bin");
  EXPECT_FALSE(outcome.created);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(outcome.fetch.sent);
}

}  // namespace
}  // namespace funnex
