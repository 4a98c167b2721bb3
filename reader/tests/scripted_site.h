#pragma once

// Web sites on 127.0.0.1 for tests of second tries and conditional
// requests: each resource has a body and its validators, and answers a
// request that names them with 304; it can be told to fail a number of
// times first. Like LoopbackServer it also serves as an HTTP proxy for any
// number of hosts, routing requests in absolute form by their Host header.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace funnex::testing {

class ScriptedSite {
 public:
  struct Failure {
    Failure(int status, std::string retryAfter = "")
        : status(status), retryAfter(std::move(retryAfter)) {}
    int status;
    std::string retryAfter;  // sent as Retry-After when not empty
  };
  struct Resource {
    std::string body;
    std::string etag;          // sent as ETag when not empty
    std::string lastModified;  // sent as Last-Modified when not empty
    std::string contentType = "text/html";
    std::deque<Failure> failuresFirst;  // answered, one per request, before the resource
  };
  struct Request {
    std::string address;  // Host header and path
    std::string ifNoneMatch;
    std::string ifModifiedSince;
    int status = 0;         // what it was answered
    size_t bodyBytes = 0;   // bytes of body sent
  };

  ScriptedSite() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server_.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedSite() {
    server_.stop();
    serving_.join();
  }
  ScriptedSite(const ScriptedSite&) = delete;
  ScriptedSite& operator=(const ScriptedSite&) = delete;

  // |address| is host and path, "site.example/strip"; a request to this
  // server's own address uses "127.0.0.1:PORT/path". Anything not set is 404.
  void Set(const std::string& address, Resource resource) {
    std::lock_guard lock(mutex_);
    resources_[address] = std::move(resource);
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }
  int port() const { return port_; }
  std::string own() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  static std::string PathOf(const std::string& target) {
    if (target.rfind("http://", 0) != 0) return target;
    size_t slash = target.find('/', 7);
    return slash == std::string::npos ? "/" : target.substr(slash);
  }

  void Answer(const httplib::Request& req, httplib::Response& res) {
    Request request{req.get_header_value("Host") + PathOf(req.target),
                    req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since")};
    std::lock_guard lock(mutex_);
    auto found = resources_.find(request.address);
    if (found == resources_.end()) {
      res.status = 404;
      res.set_content("<html><title>Not Found</title></html>", "text/html");
    } else if (!found->second.failuresFirst.empty()) {
      const Failure failure = found->second.failuresFirst.front();
      found->second.failuresFirst.pop_front();
      res.status = failure.status;
      if (!failure.retryAfter.empty()) res.set_header("Retry-After", failure.retryAfter);
      res.set_content("<html><title>Try again</title></html>", "text/html");
    } else {
      const Resource& resource = found->second;
      if (!resource.etag.empty()) res.set_header("ETag", resource.etag);
      if (!resource.lastModified.empty()) res.set_header("Last-Modified", resource.lastModified);
      const bool unchanged =
          (!resource.etag.empty() && request.ifNoneMatch == resource.etag) ||
          (request.ifNoneMatch.empty() && !resource.lastModified.empty() &&
           request.ifModifiedSince == resource.lastModified);
      if (unchanged) {
        res.status = 304;
      } else {
        res.status = 200;
        res.set_content(resource.body, resource.contentType);
      }
    }
    request.status = res.status;
    request.bodyBytes = res.body.size();
    requests_.push_back(request);
  }

  static constexpr size_t kThreads = 32;

  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
  mutable std::mutex mutex_;
  std::map<std::string, Resource> resources_;
  std::vector<Request> requests_;
};

}  // namespace funnex::testing
