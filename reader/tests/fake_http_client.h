#pragma once

// An HttpClient that answers from a table in memory and records requests.
// Safe to call from several threads at once, as the real ones are.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "reader/core/http_client.h"

namespace funnex {

class FakeHttpClient : public HttpClient {
 public:
  struct Shared {
    // host + path -> body; an address not in the table is unreachable.
    std::map<std::string, std::string> pages;
    std::vector<std::string> requests;
    // How long the answer for host + path takes; none when not set.
    std::function<std::chrono::microseconds(const std::string& address)> delay;
    std::mutex mutex;  // guards |requests| while fetches run
  };

  explicit FakeHttpClient(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  FetchOutcome Fetch(const HttpRequest& request, const BodySink& sink) override {
    const std::string address = request.host + request.path;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->requests.push_back(address);
    }
    if (shared_->delay) std::this_thread::sleep_for(shared_->delay(address));
    auto page = shared_->pages.find(address);
    if (page == shared_->pages.end()) return {};
    sink(page->second.data(), page->second.size());
    FetchOutcome outcome;
    outcome.sent = outcome.finished = true;
    outcome.status = 200;
    outcome.bodySize = static_cast<long long>(page->second.size());
    return outcome;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace funnex
