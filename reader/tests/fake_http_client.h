#pragma once

// An HttpClient that answers from a table in memory and records requests.

#include <map>
#include <memory>
#include <string>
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
  };

  explicit FakeHttpClient(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  FetchOutcome Get(const std::string& host, int, const std::string& path,
                   const BodySink& sink) override {
    shared_->requests.push_back(host + path);
    auto page = shared_->pages.find(host + path);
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
