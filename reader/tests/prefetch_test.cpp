// Fetching a walk's pages side by side: which rules are certain to be
// fetched, the pool's limits, and a walk that must look exactly like the
// sequential one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fake_http_client.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "reader/fetch/certain_fetches.h"
#include "reader/fetch/fetch_pool.h"
#include "recording_host.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

// 13 January 2003, 03:00 UTC.
constexpr std::time_t kNow = 1042426800;

// Builds one rule per token, in the given order, each with the same host, path and marker, so the
// cases below differ only in their tokens and the order of those tokens.
std::vector<UrlRule> RulesFor(const std::vector<std::string>& tokens) {
  std::vector<UrlRule> rules;
  for (const std::string& token : tokens) rules.push_back({token, "h.example", "/", "m="});
  return rules;
}

// Each case gives a page, the rule tokens in order, and one flag per rule for whether
// CertainFetches judges that fetch certain. Take "QBC" with Q, AB and BC as an example: Q is on
// the page, so it is certain. BC is on the page too, but is not certain, because text put in for
// an earlier rule could end in "A" and join the "BC" to match AB.
TEST(CertainFetchesTest, Hazards) {
  struct Case {
    const char* page;
    std::vector<std::string> tokens;
    std::vector<bool> certain;
  } cases[] = {
      {"A B", {"A", "B"}, {true, true}},
      {"", {"A"}, {false}},
      {"A", {"C", "A", "D"}, {false, true, false}},  // unused rules change nothing
      {"XID2", {"XID2", "ID2"}, {true, false}},      // only inside an earlier token
      {"XID2 ID2", {"XID2", "ID2"}, {true, true}},
      {"ID ID", {"ID", "ID"}, {true, false}},            // the first takes every one
      {"A", {"A", "B"}, {true, false}},                  // B may come in A's identifier
      {"QBC", {"Q", "AB", "BC"}, {true, false, false}},  // "A" + "BC" may match AB
      {"QxBC", {"Q", "AB", "BC"}, {true, false, true}},
      {"AAA", {"AA", "A"}, {true, false}},  // matches may overlap
      {"A-B-C", {"A", "C", "B"}, {true, true, true}},
      {"AB", {"A", "AB"}, {true, false}},
      {"QB", {"Q", "AB", "B"}, {true, false, false}},  // B may be the end of an AB
      {"B A", {"A", "AB", "B"}, {true, false, true}},
  };
  for (const Case& c : cases) {
    // Results are compared as whole vectors of bool; the page is streamed so a failure names its
    // case.
    EXPECT_EQ(CertainFetches(c.page, RulesFor(c.tokens)), c.certain) << c.page;
  }
}

// 24 jobs are spread over three hosts. Each job counts what is running, both in total and per
// host, under one mutex, and records the peaks. The pool must never exceed either limit and must
// run each job exactly once.
TEST(FetchPoolTest, KeepsItsLimits) {
  struct Case {
    size_t inFlight;
    size_t perHost;
  } cases[] = {{16, 2}, {3, 1}, {1, 1}, {4, 4}};
  for (const Case& c : cases) {
    std::mutex mutex;
    std::map<std::string, size_t> running;
    size_t total = 0, peakTotal = 0, peakHost = 0;
    // One counter per job index. The final all-ones check catches a job that was dropped as well
    // as one that ran twice.
    std::vector<int> ran(24, 0);
    {
      // The pool lives in its own scope, so it is destroyed before the peaks are checked.
      FetchPool pool(c.inFlight, c.perHost);
      std::vector<FetchPool::Ticket> tickets;
      for (size_t i = 0; i < ran.size(); ++i) {
        // i % 3 gives each host 8 of the 24 jobs; for example, job 4 goes to "host1".
        const std::string host = "host" + std::to_string(i % 3);
        // host and i are captured by value because the loop's copies are gone before the job runs;
        // the counters are captured by reference.
        tickets.push_back(pool.Add(host, [&, host, i] {
          {
            std::lock_guard lock(mutex);
            peakTotal = std::max(peakTotal, ++total);
            peakHost = std::max(peakHost, ++running[host]);
          }
          // The sleep makes jobs overlap; without it the peaks could stay at 1 and the limits
          // would go untested.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          std::lock_guard lock(mutex);
          --total;
          --running[host];
          ++ran[i];
        }));
      }
      // Waiting on every ticket finishes all jobs before the pool is destroyed, so the dropping
      // tested next cannot affect this count.
      for (FetchPool::Ticket ticket : tickets) pool.Wait(ticket);
    }
    EXPECT_LE(peakTotal, c.inFlight);
    EXPECT_LE(peakHost, c.perHost);
    EXPECT_EQ(ran, std::vector<int>(ran.size(), 1));
  }
}

// One slot is kept busy for 20 ms while 50 more jobs queue on the same host. The pool is then
// destroyed without any Wait, and at least one queued job must never run.
TEST(FetchPoolTest, EndingDropsWhatHasNotBegun) {
  std::atomic<int> ran{0};
  {
    FetchPool pool(1, 1);
    pool.Add("h", [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++ran;
    });
    for (int i = 0; i < 50; ++i) pool.Add("h", [&] { ++ran; });
  }
  // 51 is every job added, so any smaller count shows something was dropped.
  EXPECT_LT(ran.load(), 51);
}

// What a walk shows: its lines, its page, and its requests in sorted order.
struct WalkResult {
  std::vector<std::string> lines;
  std::string page;
  std::vector<std::string> requests;
};

// Runs ApplyRules on a copy of the page with a fresh RecordingHost and the given limits. The
// context sits in its own scope, so it is destroyed before the lines and requests are read.
// Requests are sorted because side-by-side fetches may arrive in any order, while lines and the
// page must match exactly.
WalkResult Walk(const std::string& page, std::shared_ptr<FakeHttpClient::Shared> web,
                size_t inFlight, size_t perHost) {
  // The shared fake web outlives each walk, so its log is cleared first.
  web->requests.clear();
  RecordingHost host;
  ReaderSettings settings;
  settings.maxFetchesInFlight = inFlight;
  settings.maxFetchesPerHost = perHost;
  WalkResult result;
  result.page = page;
  {
    CRunContext context(host, std::make_unique<FakeHttpClient>(web), settings);
    ApplyRules(result.page, kNow, context.access());
  }
  result.lines = host.lines;
  result.requests = web->requests;
  std::sort(result.requests.begin(), result.requests.end());
  return result;
}

// Random templates, rules and pages built to hit every hazard: tokens inside
// tokens, repeated tokens, tokens that only identifiers bring, matches
// across inserted text, unused rules and hosts that are down.
class RandomRun {
 public:
  // A fixed seed makes every template, rule file and delay repeatable, so a failing seed can be
  // replayed.
  explicit RandomRun(unsigned seed) : random_(seed) {}

  std::string Template() {
    std::string page;
    // 0 to 12 parts, each a filler with one chance in three and a token otherwise; an empty page
    // is possible.
    const int parts = Pick(0, 12);
    for (int i = 0; i < parts; ++i) page += Pick(0, 2) == 0 ? Filler() : Token();
    return page;
  }

  // comics.ini's URL section, and the pages the rules fetch.
  std::string Rules(std::map<std::string, std::string>& pages) {
    std::string ini = "URL|\n";
    // 0 to 10 rules, with tokens drawn independently, so repeats happen.
    const int rules = Pick(0, 10);
    for (int i = 0; i < rules; ++i) {
      const std::string host = "h" + std::to_string(Pick(0, 3)) + ".example";
      const std::string path = "/p" + std::to_string(Pick(0, 5));
      ini += Token() + "|" + host + "|" + path + "|id=\n";
      // h3 gets no page at all, so every fetch of it fails.
      if (host == "h3.example") continue;  // down
      std::string identifier;
      // 0 to 3 parts, a filler two times in three, so identifiers can carry tokens into the page.
      for (int parts = Pick(0, 3); parts > 0; --parts)
        identifier += Pick(0, 2) ? Filler() : Token();
      // One page in six lacks the "id=" marker. Two rules with the same host and path share one
      // page, and the later one overwrites it.
      pages[host + path] = Pick(0, 5) == 0 ? "no identifier" : "<p>id=" + identifier + ".gif";
    }
    return ini;
  }

  // 0 to 1500 µs per request.
  std::chrono::microseconds Delay() { return std::chrono::microseconds(Pick(0, 1500)); }

 private:
  // Both bounds are inclusive; the distribution is built on each call over the one engine.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string Token() {
    // The tokens nest (ID inside XID, ID2 and XID2; A and B inside AB and BA), and single-letter
    // fillers let tokens form across parts. For example, "X" followed by "ID2" reads as XID2.
    static const char* const kTokens[] = {"ID", "XID", "ID2", "XID2", "A", "AB", "B", "BA", "Q"};
    return kTokens[Pick(0, 8)];
  }
  std::string Filler() {
    static const char* const kFillers[] = {" ", "X", "2", "<b>", "I", "D", "-", "A", "B", "Q"};
    return kFillers[Pick(0, 9)];
  }

  std::mt19937 random_;
};

// For each of 400 seeds, a walk with one fetch at a time and no delay is the reference. Two
// side-by-side configurations with random delays must then give the same lines, page and sorted
// requests.
TEST(PrefetchDifferentialTest, WalkMatchesTheSequentialOne) {
  comics::testing::ScopedTempDir dir;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    RandomRun run(seed);
    auto web = std::make_shared<FakeHttpClient::Shared>();
    const std::string page = run.Template();
    // Rules fills the fake web's pages as it writes the rule file, so the two agree.
    comics::testing::WriteBytes(kRuleFile, run.Rules(web->pages));
    // Taken before any delay is set.
    const WalkResult sequential = Walk(page, web, 1, 1);

    std::mutex mutex;
    // Pool threads call this concurrently, and the engine inside run is not meant for that, so
    // draws are serialized.
    web->delay = [&](const std::string&) {
      std::lock_guard lock(mutex);
      return run.Delay();
    };
    for (auto [inFlight, perHost] : {std::pair<size_t, size_t>{16, 2}, {3, 1}}) {
      const WalkResult side = Walk(page, web, inFlight, perHost);
      EXPECT_EQ(side.lines, sequential.lines) << "seed " << seed;
      EXPECT_EQ(side.page, sequential.page) << "seed " << seed;
      EXPECT_EQ(side.requests, sequential.requests) << "seed " << seed;
    }
    // The delay captures run and mutex, which end with this iteration, so it is cleared before
    // they go.
    web->delay = nullptr;
    // Stops at the first failing seed so the output names just one.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace funnex
