#pragma once

// A misbehaving web server on 127.0.0.1 for fault tests: every connection it
// accepts has its request read, then is handed to one behaviour, which may
// answer badly, slowly, partly or not at all. Serves as an HTTP proxy too,
// since it answers whatever it is asked.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace funnex::testing {

class FaultServer {
 public:
  // Talks to one client over |fd| once its request has been read. Returns
  // when done; the server then closes |fd|. |stopping| is set when the test
  // ends, so a slow behaviour can give up.
  using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

  // With |readsRequest| false the behaviour gets the connection untouched,
  // as a TLS endpoint needs it.
  explicit FaultServer(Behaviour behaviour, bool readsRequest = true)
      : behaviour_(std::move(behaviour)), readsRequest_(readsRequest) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 16);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    serving_ = std::thread([this] { Serve(); });
  }
  ~FaultServer() {
    stopping_ = true;
    serving_.join();
    close(listener_);
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_; }

  // Writes all of |bytes|; false once the client has gone.
  static bool Send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // Closes |fd| with a reset instead of an orderly end.
  static void Reset(int fd) {
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }

 private:
  // One connection at a time, which is all a run of the reader makes.
  void Serve() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      if (!readsRequest_ || ReadRequest(fd)) behaviour_(fd, stopping_);
      close(fd);
    }
  }

  // Reads up to the blank line that ends the request's headers.
  bool ReadRequest(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{fd, POLLIN, 0};
      if (stopping_ || poll(&readable, 1, 50) < 0) return false;
      if ((readable.revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  Behaviour behaviour_;
  bool readsRequest_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread serving_;
};

}  // namespace funnex::testing
