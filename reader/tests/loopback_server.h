#pragma once

// A web server on 127.0.0.1 for tests: answers GETs from a table of canned
// replies and records what was asked. It also serves as an HTTP proxy for
// any number of hosts: a request in absolute form ("GET http://host/path")
// is routed by its Host header and path.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace funnex::testing {

class LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    // Announced Content-Length when greater than the body: the connection
    // then ends early, as on a broken download.
    size_t announcedLength = 0;
    std::string contentType = "application/octet-stream";
  };
  struct Request {
    std::string host;  // the Host header
    std::string path;  // with its query
    bool operator==(const Request&) const = default;
  };

  LoopbackServer() {
    // Enough threads for every fetch a run may have in flight.
    server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server_.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing to a server that is not running yet.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    serving_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Paths without a reply are answered 404 with a page that holds none of
  // the version page's key words.
  void Set(const std::string& path, Reply reply) { SetFor("", path, std::move(reply)); }

  // A reply for |path| on |host| alone, which takes precedence over Set's.
  void SetFor(const std::string& host, const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[host + path] = std::move(reply);
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int port() const { return port_; }

  // Runs |hook| for every request before it is answered, on the server's
  // thread for that request; it may block to hold the answer back.
  void OnRequest(std::function<void(const Request&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

 private:
  static std::string PathOf(const std::string& target) {
    if (target.rfind("http://", 0) != 0) return target;
    size_t slash = target.find('/', 7);
    return slash == std::string::npos ? "/" : target.substr(slash);
  }

  void Answer(const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathOf(req.target);  // query included
    Reply reply{404, "<html><title>Not Found</title></html>"};
    const Request request{req.get_header_value("Host"), path};
    std::function<void(const Request&)> hook;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      hook = hook_;
    }
    if (hook) hook(request);
    {
      std::lock_guard lock(mutex_);
      const std::string& host = request.host;
      auto found = replies_.find(host + path);
      if (found == replies_.end()) found = replies_.find(path);
      if (found != replies_.end()) reply = found->second;
    }
    res.status = reply.status;
    if (reply.announcedLength <= reply.body.size()) {
      res.set_content(reply.body, reply.contentType);
      return;
    }
    res.set_content_provider(reply.announcedLength, reply.contentType,
                             [body = reply.body](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(body.data(), body.size());
                               return false;  // ends the connection short
                             });
  }

  static constexpr size_t kThreads = 48;

  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
  std::function<void(const Request&)> hook_;
};

}  // namespace funnex::testing
