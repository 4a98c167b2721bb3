// Ending a run while several strip pages hang: every fetch ends, and no
// thread of the run is left behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/text_file.h"
#include "loopback_server.h"
#include "reader/core/apply_rules.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "recording_host.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

// 13 January 2003, 03:00 UTC.
constexpr std::time_t kNow = 1042426800;

size_t ThreadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// Holds every answer until released; counts the requests being held.
class Gate {
 public:
  void Hold() {
    std::unique_lock lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return open_; });
  }
  void WaitForHeld(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ >= count; });
  }
  bool open() {
    std::lock_guard lock(mutex_);
    return open_;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t held_ = 0;
  bool open_ = false;
};

TEST(FetchCancelTest, AbandonedRunEndsEveryFetchAndLeavesNoThread) {
  comics::testing::ScopedTempDir dir;
  testing::LoopbackServer server;
  Gate gate;
  std::string ini = "URL|\n";
  std::string page;
  for (int i = 0; i < 6; ++i) {
    const std::string token = "S" + std::to_string(i) + "ID";
    ini += token + "|127.0.0.1|/strip" + std::to_string(i) + "|/art/\n";
    page += token + "\n";
  }
  comics::testing::WriteBytes(kRuleFile, ini);

  std::atomic<bool> abandoned{false};
  ReaderSettings settings;
  settings.port = server.port();
  settings.abandoned = &abandoned;
  HttpClientOptions options;
  options.cancel = &abandoned;
  std::string failure;
  std::unique_ptr<HttpClient> client = NewHttpClient(options, &failure);
  ASSERT_NE(client, nullptr) << failure;
  RecordingHost host;
  // One answer first, so the server has started all its threads.
  client->Get("127.0.0.1", server.port(), "/", [](const char*, size_t) { return true; });
  server.OnRequest([&](const testing::LoopbackServer::Request&) { gate.Hold(); });

  const size_t threadsBefore = ThreadCount();
  std::thread run([&] {
    CRunContext context(host, std::move(client), settings);
    ApplyRules(page, kNow, context.access());
  });
  gate.WaitForHeld(2);  // one host: two fetches at once, the rest queued
  abandoned = true;
  run.join();
  // The run ended while the server still held every answer back.
  EXPECT_FALSE(gate.open());
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_EQ(server.requests().size(), 3u);  // nothing queued went out
  gate.Open();
}

}  // namespace
}  // namespace funnex
