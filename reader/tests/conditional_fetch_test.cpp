// Images and strip pages asked again only if they changed, on the curl
// client against a loopback site that answers 304 to the validators it sent.

#include "reader/fetch/conditional_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scripted_site.h"
#include "tests/temp_dir.h"
#include "web/web_access.h"

namespace funnex {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedSite;

// The PNG signature's eight bytes plus ' day one' make 16. The two bodies differ only in their
// last word, so a stale cached body shows up as the wrong day.
const std::string kPng("\x89PNG\r\n\x1a\n day one", 16);
const std::string kPng2("\x89PNG\r\n\x1a\n day two", 16);

class ConditionalFetchTest : public ::testing::Test {
 protected:
  // site_ is declared before web_, so it is already built when web_ takes its port.
  ConditionalFetchTest() : web_(NewClient(), site_.port()) {
    request_.host = "127.0.0.1";
    request_.port = site_.port();
    request_.path = "/strip";
    // A short retry pause keeps quick the step where the site answers 503 once.
    retry_.enabled = true;
    retry_.pause = 10ms;
  }
  static std::unique_ptr<HttpClient> NewClient() {
    std::string failure;
    return NewHttpClient({}, &failure);
  }
  // One run's fetch of the image, with the cache as a run reads and saves it.
  FetchOutcome RunImage(std::string* body) {
    // A fresh cache per call, saved at the end, stands for a separate run: the next step sees only
    // what Save wrote.
    FetchCache cache("fetch_cache");
    const FetchOutcome outcome = FetchImage(web_, request_, &cache, retry_, body);
    cache.Save();
    return outcome;
  }
  // After a retry the final request is the one that counts, so in the failing step back() holds
  // the answer that followed the 503.
  ScriptedSite::Request LastRequest() const { return site_.requests().back(); }
  std::string Address() const { return site_.own() + "/strip"; }

  comics::testing::ScopedTempDir dir_;
  ScriptedSite site_;
  CWebAccess web_;
  HttpRequest request_;
  RetryPolicy retry_;
};

TEST_F(ConditionalFetchTest, ImageIsAskedAgainOnlyIfItChanged) {
  // Steps share one cache and depend on their order. For example, 'only a date' still sends the v2
  // tag saved earlier and gets a full 200 without a tag, so the next run asks with the date alone.
  // After the site drops its validators, the run after that has nothing to send.
  const struct {
    const char* step;
    ScriptedSite::Resource site;  // as the site holds it for this run
    std::string ifNoneMatch;      // what the run asks with
    std::string ifModifiedSince;
    int answered;
    std::string body;  // what the caller gets
  } steps[] = {
      {"first run", {kPng, "\"v1\"", "", "image/png", {}}, "", "", 200, kPng},
      {"nothing changed", {kPng, "\"v1\"", "", "image/png", {}}, "\"v1\"", "", 304, kPng},
      {"a new strip", {kPng2, "\"v2\"", "", "image/png", {}}, "\"v1\"", "", 200, kPng2},
      {"unchanged again", {kPng2, "\"v2\"", "", "image/png", {}}, "\"v2\"", "", 304, kPng2},
      {"a site that fails once", {kPng2, "\"v2\"", "", "image/png", {{503}}}, "\"v2\"", "", 304,
       kPng2},
      {"only a date", {kPng, "", "Tue, 15 Dec 2026 06:00:00 GMT", "image/png", {}}, "\"v2\"", "",
       200, kPng},
      {"the date unchanged", {kPng, "", "Tue, 15 Dec 2026 06:00:00 GMT", "image/png", {}}, "",
       "Tue, 15 Dec 2026 06:00:00 GMT", 304, kPng},
      {"no validators any more", {kPng2, "", "", "image/png", {}}, "",
       "Tue, 15 Dec 2026 06:00:00 GMT", 200, kPng2},
      {"nothing to ask with", {kPng2, "\"v3\"", "", "image/png", {}}, "", "", 200, kPng2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    site_.Set(Address(), step.site);
    // Pre-filled so the check proves the body is replaced, not appended to.
    std::string body = "left over";
    const FetchOutcome outcome = RunImage(&body);
    EXPECT_EQ(LastRequest().ifNoneMatch, step.ifNoneMatch);
    EXPECT_EQ(LastRequest().ifModifiedSince, step.ifModifiedSince);
    EXPECT_EQ(LastRequest().status, step.answered);
    // To the caller a 304 looks like the whole image.
    EXPECT_EQ(outcome.status, 200);
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.bodySize, static_cast<long long>(step.body.size()));
    EXPECT_EQ(outcome.contentType, "image/png");
    EXPECT_EQ(body, step.body);
  }
}

TEST_F(ConditionalFetchTest, ImageWhoseBytesAreGoneIsAskedWhole) {
  site_.Set(Address(), {kPng, "\"v1\"", "", "image/png", {}});
  std::string body;
  RunImage(&body);
  // With the stored bytes gone, the run must not send its tag, since a 304 would leave it nothing
  // to return.
  for (const auto& file : std::filesystem::directory_iterator("fetch_cache")) {
    if (file.path().extension() == ".bin") std::filesystem::remove(file.path());
  }
  EXPECT_EQ(RunImage(&body).status, 200);
  EXPECT_EQ(LastRequest().ifNoneMatch, "");
  EXPECT_EQ(LastRequest().status, 200);
  EXPECT_EQ(body, kPng);
}

TEST_F(ConditionalFetchTest, UnchangedPageGivesWhatWasCutBefore) {
  int cuts = 0;
  // Counts its calls and keeps the first five characters; a 304 must hand back the saved cut
  // without calling it again.
  const PageCutter cutter = [&](std::string_view page, const FetchOutcome&) {
    ++cuts;
    return PageCut{page.find("day") != std::string_view::npos, std::string(page.substr(0, 5))};
  };
  const auto run = [&](const std::string& cutKey) {
    FetchCache cache("fetch_cache");
    const PageCut cut = FetchStripPage(web_, request_, cutKey, &cache, retry_, cutter);
    cache.Save();
    return cut;
  };
  site_.Set(Address(), {"<p>day one.</p>", "\"p1\"", "", "text/html", {}});
  const PageCut first = run("id\t/art/");
  EXPECT_EQ(cuts, 1);
  EXPECT_TRUE(first.found);

  const PageCut second = run("id\t/art/");
  EXPECT_EQ(LastRequest().status, 304);
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(second.found, first.found);
  EXPECT_EQ(second.identifier, first.identifier);

  // Another rule on the same page cuts it anew.
  run("address\t/art/");
  EXPECT_EQ(LastRequest().ifNoneMatch, "");
  EXPECT_EQ(cuts, 2);

  // A page without its marker is remembered as such.
  site_.Set(Address(), {"<p>gone</p>", "\"p2\"", "", "text/html", {}});
  EXPECT_FALSE(run("id\t/art/").found);
  EXPECT_FALSE(run("id\t/art/").found);
  EXPECT_EQ(LastRequest().status, 304);
  // Three cuts: the first page, the other rule and the changed page; the second run on 'gone'
  // reuses the saved not-found cut.
  EXPECT_EQ(cuts, 3);
}

// The archive fetches images side by side through one cache: each image
// must come back as its own, first whole and then from the cache.
TEST_F(ConditionalFetchTest, ConcurrentFetchesShareOneCache) {
  constexpr int kImages = 12;
  for (int i = 0; i < kImages; ++i) {
    // Each image has its own body and tag, so a mix-up between threads shows up as a wrong body.
    site_.Set(site_.own() + "/" + std::to_string(i),
              {kPng + std::to_string(i), "\"" + std::to_string(i) + "\"", "", "image/png", {}});
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "second run");
    FetchCache cache("fetch_cache");
    std::vector<std::string> bodies(kImages);
    std::vector<std::thread> threads;
    for (int i = 0; i < kImages; ++i) {
      // Each thread copies request_ and writes only its own slot of bodies; web_ and cache are
      // what the threads share.
      threads.emplace_back([&, i] {
        HttpRequest request = request_;
        request.path = "/" + std::to_string(i);
        FetchImage(web_, request, &cache, retry_, &bodies[i]);
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(cache.Save());
    for (int i = 0; i < kImages; ++i) EXPECT_EQ(bodies[i], kPng + std::to_string(i));
  }
  // The second run has to get all twelve as 304s, so every thread's entry reached the saved cache.
  size_t notModified = 0;
  for (const ScriptedSite::Request& request : site_.requests()) notModified += request.status == 304;
  EXPECT_EQ(notModified, static_cast<size_t>(kImages));
}

}  // namespace
}  // namespace funnex
