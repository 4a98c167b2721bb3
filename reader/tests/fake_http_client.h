#pragma once

// An HttpClient that answers from tables in memory and records requests.
// Safe to call from several threads at once, as the real ones are. The
// tables are filled before the fetches begin and not changed while they run.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "web/http_client.h"
#include "web/web_address.h"

namespace funnex {

class FakeHttpClient : public HttpClient {
 public:
  // One scripted answer: a response, or a failure instead of one.
  struct Answer {
    long status = 200;
    std::string body;
    std::string contentType;
    std::string etag;
    std::string lastModified;
    long retryAfterSeconds = -1;
    // Where the response came from after redirects; empty: the address asked.
    std::string finalUrl;
    // Not kNone: the fetch fails so, and no response arrives.
    FetchError error = FetchError::kNone;
  };

  struct Shared {
    // host + path -> body, answered 200; an address in neither table is
    // unreachable (kConnect).
    std::map<std::string, std::string> pages;
    // host + path -> the answers to its first, second, ... fetch; the last
    // one answers every fetch after. Takes precedence over |pages|.
    std::map<std::string, std::vector<Answer>> answers;
    // host + path of every fetch, in order.
    std::vector<std::string> requests;
    // Every fetch's request as it was made, headers and scheme included.
    std::vector<HttpRequest> sent;
    // How long the answer for host + path takes; none when not set.
    std::function<std::chrono::microseconds(const std::string& address)> delay;
    std::mutex mutex;  // guards |requests|, |sent| and |served| while fetches run
    std::map<std::string, size_t> served;  // fetches so far per address
  };

  explicit FakeHttpClient(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  FetchOutcome Fetch(const HttpRequest& request, const BodySink& sink) override {
    const std::string address = request.host + request.path;
    size_t turn = 0;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->requests.push_back(address);
      shared_->sent.push_back(request);
      turn = shared_->served[address]++;
    }
    if (shared_->delay) std::this_thread::sleep_for(shared_->delay(address));

    Answer answer;
    if (auto scripted = shared_->answers.find(address);
        scripted != shared_->answers.end() && !scripted->second.empty()) {
      answer = scripted->second[std::min(turn, scripted->second.size() - 1)];
    } else if (auto page = shared_->pages.find(address); page != shared_->pages.end()) {
      answer.body = page->second;
    } else {
      answer.error = FetchError::kConnect;
    }
    return Deliver(request, answer, sink);
  }

 private:
  static FetchOutcome Deliver(const HttpRequest& request, const Answer& answer,
                              const BodySink& sink) {
    FetchOutcome outcome;
    outcome.error = answer.error;
    if (answer.error != FetchError::kNone) return outcome;
    outcome.sent = true;
    outcome.status = answer.status;
    outcome.contentLength = static_cast<long long>(answer.body.size());
    outcome.finalUrl = answer.finalUrl.empty() ? FormatHttpUrl(request) : answer.finalUrl;
    outcome.contentType = answer.contentType;
    outcome.etag = answer.etag;
    outcome.lastModified = answer.lastModified;
    outcome.retryAfterSeconds = answer.retryAfterSeconds;
    // A sink that refuses the body stops the fetch, as its size limit does.
    if (!answer.body.empty() && !sink(answer.body.data(), answer.body.size())) {
      outcome.error = FetchError::kTooLarge;
      return outcome;
    }
    outcome.finished = true;
    outcome.bodySize = outcome.contentLength;
    return outcome;
  }

  std::shared_ptr<Shared> shared_;
};

}  // namespace funnex
