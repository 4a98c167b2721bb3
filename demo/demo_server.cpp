// The demo's web: an HTTP proxy on 127.0.0.1 that answers for the demo's
// made-up comic sites alone, so Funnex can run its whole day offline.
//
// Usage: demo_server [SECONDS]
// Listens on a free port, prints the port number on the first line of
// standard output, and stops by itself after SECONDS (default 60, at most
// 3600); SIGTERM ends it at once.

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "demo/demo_web.h"

namespace {

constexpr int kDefaultSeconds = 60;
constexpr int kMostSeconds = 3600;

// The host a request is for: the authority of an absolute-form target
// ("GET http://host/path"), else the Host header; without its port.
std::string HostOf(const httplib::Request& req) {
  std::string host = req.get_header_value("Host");
  const std::string scheme = "http://";
  if (req.target.rfind(scheme, 0) == 0) {
    host = req.target.substr(scheme.size(), req.target.find('/', scheme.size()) - scheme.size());
  }
  return host.substr(0, host.find(':'));
}

// The path with its query, from either form of target.
std::string PathOf(const std::string& target) {
  if (target.rfind("http://", 0) != 0) return target;
  const size_t slash = target.find('/', 7);
  return slash == std::string::npos ? "/" : target.substr(slash);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : kDefaultSeconds;
  if (seconds <= 0 || seconds > kMostSeconds) seconds = kDefaultSeconds;

  httplib::Server server;
  server.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    const demo::DemoReply reply =
        demo::AnswerDemoRequest(HostOf(req), PathOf(req.target), std::time(nullptr));
    res.status = reply.status;
    res.set_content(reply.body, "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    std::fprintf(stderr, "demo_server: can't listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("%d\n", port);
  std::fflush(stdout);

  // A demo left behind by an interrupted script must not serve for ever.
  std::thread timer([&server, seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    server.stop();
  });
  server.listen_after_bind();
  timer.join();
  return 0;
}
