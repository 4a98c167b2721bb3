// Wall time of whole Funnex runs whose strip pages each take a while to
// answer, fetched side by side and one after the other, and the peak memory
// of a large run. Funnex runs as a process, without a display, through a
// loopback server that serves as the proxy for every strip's host.
// Archive runs, whose strip images take as long as their pages, are timed
// too, and a second archive run with nothing changed is weighed against the
// first by the bytes the sites sent.
//
// Then the same for funnex --check, where each strip's image answers after
// the delay too; and a run whose rules all work, with and without recovery.
//
//   run_bench [delay-ms]    (200 by default)

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A loopback HTTP server for the bench: one thread a connection, each read up
// to the end of its headers, answered with what |reply| makes of the request
// (which may take its time), then closed. Its queue of waiting connections is
// long, as a real site's is: a short one drops connections and costs each a
// second's retry. Counts the bytes it sends, headers included.
class LoopbackServer {
 public:
  using Reply = std::function<std::string(const std::string& request)>;

  explicit LoopbackServer(Reply reply) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 1024) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("run_bench: loopback server");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    accepting_ = std::thread([this] { Accept(); });
  }
  ~LoopbackServer() {
    shutdown(listener_, SHUT_RDWR);
    accepting_.join();
    close(listener_);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return open_ == 0; });
  }
  int port() const { return port_; }
  long long bytesSent() const { return sent_; }

 private:
  void Accept() {
    for (;;) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      {
        std::lock_guard lock(mutex_);
        ++open_;
      }
      std::thread([this, connection] { Answer(connection); }).detach();
    }
  }

  void Answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    const std::string reply = reply_(request);
    for (size_t sent = 0; sent < reply.size();) {
      const ssize_t put = write(connection, reply.data() + sent, reply.size() - sent);
      if (put <= 0) break;
      sent += static_cast<size_t>(put);
      sent_ += put;
    }
    close(connection);
    std::lock_guard lock(mutex_);
    --open_;
    idle_.notify_all();
  }

  const Reply reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread accepting_;
  std::atomic<long long> sent_{0};
  std::mutex mutex_;
  std::condition_variable idle_;
  int open_ = 0;
};

// Answers every strip page after |delay| with an identifier for it.
class SlowProxy {
 public:
  explicit SlowProxy(std::chrono::milliseconds delay)
      : delay_(delay), server_([this](const std::string& request) { return Reply(request); }) {}
  int port() const { return server_.port(); }
  long long bytesSent() const { return server_.bytesSent(); }

 private:
  std::string Reply(const std::string& request) const {
    // "GET http://s7.example:80/strip HTTP/1.1": the strip's number.
    const size_t host = request.find("://s");
    const std::string number = host == std::string::npos
                                   ? ""
                                   : request.substr(host + 4, request.find('.', host) - host - 4);
    std::string body = "<html><img src=\"/art/s" + number + ".gif\">";
    std::string status = "200 OK";
    if (request.find("/art/s") != std::string::npos) {  // the strip's image
      // 600 by 200 pixels: --check takes a smaller image for no strip.
      body = std::string("GIF89a\x58\x02\xc8\0\xf7\0\0;", 14);
      std::this_thread::sleep_for(delay_);
    } else if (request.find("/strip ") == std::string::npos) {
      status = "404 Not Found";  // the update server, on Mondays
      body.clear();
    } else {
      std::this_thread::sleep_for(delay_);
    }
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

  const std::chrono::milliseconds delay_;
  // Last, so that its threads end before what they use goes.
  LoopbackServer server_;
};

// A comics directory with |strips| strips, each on a host of its own; with
// |imagesOnTheWeb| each strip's image is on that host too.
void WriteStrips(const fs::path& dir, int strips, bool imagesOnTheWeb = false) {
  std::ofstream page(dir / "comic_in.htm", std::ios::binary);
  std::ofstream rules(dir / "comics.ini", std::ios::binary);
  page << "<html><body>\r\n";
  rules << "URL|\r\n";
  for (int i = 0; i < strips; ++i) {
    const std::string n = std::to_string(i);
    const std::string site = imagesOnTheWeb ? "http://s" + n + ".example/art/" : "";
    page << "<p>Strip " << n << "<img src=\"" << site << "S" << n << "ID.gif\"></p>\r\n";
    rules << "S" << n << "ID|s" << n << ".example|/strip|/art/\r\n";
  }
  page << "</body></html>\r\n";
}

struct RunFigures {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

// With kDefaultLimit Funnex keeps its own limit of fetches in flight.
constexpr int kDefaultLimit = 0;

// Runs Funnex in |dir| with at most |inFlight| fetches at once, with
// |option| as its argument when given.
RunFigures RunFunnex(const fs::path& dir, int port, int inFlight, std::string option = "") {
  std::vector<std::string> variables = {
      "http_proxy=http://127.0.0.1:" + std::to_string(port), "no_proxy=", "TZ=UTC",
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
  if (inFlight != kDefaultLimit) {
    variables.push_back("FUNNEX_FETCHES_IN_FLIGHT=" + std::to_string(inFlight));
  }
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string binary = FUNNEX_BINARY;
  std::vector<char*> argv = {binary.data(), nullptr, nullptr};
  if (!option.empty()) argv[1] = option.data();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  RunFigures figures;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return figures;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.peakKiB = usage.ru_maxrss;
  figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return figures;
}

RunFigures Case(int strips, std::chrono::milliseconds delay, int inFlight,
                const std::string& option = "") {
  SlowProxy proxy(delay);
  const fs::path dir = fs::temp_directory_path() / ("funnex-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  WriteStrips(dir, strips, !option.empty());
  RunFigures figures = RunFunnex(dir, proxy.port(), inFlight, option);
  fs::remove_all(dir);
  return figures;
}

// A site for every strip that answers its page and its 200 KB image after
// |delay|, each with an ETag, and a request that names the ETag with 304 and
// no body. Counts the bytes it sends, headers included.
class ArchiveSite {
 public:
  static constexpr size_t kImageBytes = 200 * 1024;

  explicit ArchiveSite(std::chrono::milliseconds delay)
      : delay_(delay), server_([this](const std::string& request) {
          std::string reply = Reply(request);
          if (reply.find(" 404 ") == std::string::npos) std::this_thread::sleep_for(delay_);
          return reply;
        }) {}
  int port() const { return server_.port(); }
  long long bytesSent() const { return server_.bytesSent(); }

 private:
  // "GET http://s7.example/strip HTTP/1.1" or ".../art/s7.gif".
  static std::string Reply(const std::string& request) {
    const size_t host = request.find("://s");
    const std::string number = host == std::string::npos
                                   ? ""
                                   : request.substr(host + 4, request.find('.', host) - host - 4);
    const bool page = request.find("/strip ") != std::string::npos;
    const bool image = request.find("/art/s" + number + ".gif ") != std::string::npos;
    if (number.empty() || (!page && !image)) {
      return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    const std::string etag = "\"" + std::string(page ? "page-" : "image-") + number + "\"";
    if (request.find("If-None-Match: " + etag) != std::string::npos) {
      return "HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\nConnection: close\r\n\r\n";
    }
    std::string body = "<html><img src=\"/art/s" + number + ".gif\">";
    if (image) {
      body = "GIF89a";
      body.resize(kImageBytes, static_cast<char>('a' + std::stoi(number) % 26));
    }
    return "HTTP/1.1 200 OK\r\nETag: " + etag + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

  const std::chrono::milliseconds delay_;
  // Last, so that its threads end before what they use goes.
  LoopbackServer server_;
};

// A comics directory with |strips| strips whose images are on their sites.
void WriteArchivedStrips(const fs::path& dir, int strips) {
  std::ofstream page(dir / "comic_in.htm", std::ios::binary);
  std::ofstream rules(dir / "comics.ini", std::ios::binary);
  page << "<html><body>\r\n";
  rules << "URL|\r\n";
  for (int i = 0; i < strips; ++i) {
    const std::string n = std::to_string(i);
    page << "<p>Strip " << n << "<img src=\"http://s" << n << ".example/art/S" << n
         << "ID.gif\"></p>\r\n";
    rules << "S" << n << "ID|s" << n << ".example|/strip|/art/\r\n";
  }
  page << "</body></html>\r\n";
}

// Runs "funnex --archive archive" in |dir| and times it.
RunFigures RunArchive(const fs::path& dir, int port) {
  std::vector<std::string> variables = {
      "http_proxy=http://127.0.0.1:" + std::to_string(port), "no_proxy=", "TZ=UTC",
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string binary = FUNNEX_BINARY, option = "--archive", folder = "archive";
  std::vector<char*> argv = {binary.data(), option.data(), folder.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  RunFigures figures;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return figures;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.peakKiB = usage.ru_maxrss;
  figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               fs::exists(dir / "archive" / "index.htm");
  return figures;
}

// Two archive runs of |strips| strips in one comics directory, the second
// with nothing changed on the sites.
void ArchiveCases(int strips, std::chrono::milliseconds delay) {
  ArchiveSite site(delay);
  const fs::path dir =
      fs::temp_directory_path() / ("funnex-bench-archive-" + std::to_string(getpid()));
  fs::create_directories(dir);
  WriteArchivedStrips(dir, strips);
  const RunFigures first = RunArchive(dir, site.port());
  const long long firstBytes = site.bytesSent();
  const RunFigures second = RunArchive(dir, site.port());
  const long long secondBytes = site.bytesSent() - firstBytes;
  fs::remove_all(dir);

  char name[64];
  std::snprintf(name, sizeof name, "%d strips, archive, %lld ms", strips,
                static_cast<long long>(delay.count()));
  std::printf("%-28s %11.2fs %9.1f KB   first run%s\n", name, first.seconds, firstBytes / 1024.0,
              first.ok ? "" : "  (run failed)");
  std::printf("%-28s %11.2fs %9.1f KB   nothing changed: %.1f%% of the bytes%s\n", "",
              second.seconds, secondBytes / 1024.0,
              firstBytes > 0 ? 100.0 * static_cast<double>(secondBytes) / firstBytes : 0.0,
              second.ok ? "" : "  (run failed)");
}

// |strips| strips whose rules all work, run without funnex.ini and then
// with recover=yes: recovery, asked only when a rule fails, adds neither
// requests (the bytes the sites sent) nor time.
void RecoveryCase(int strips, std::chrono::milliseconds delay) {
  SlowProxy proxy(delay);
  const fs::path dir =
      fs::temp_directory_path() / ("funnex-bench-recover-" + std::to_string(getpid()));
  fs::create_directories(dir);
  WriteStrips(dir, strips);
  const RunFigures plain = RunFunnex(dir, proxy.port(), kDefaultLimit);
  const long long plainBytes = proxy.bytesSent();
  std::ofstream(dir / "funnex.ini", std::ios::binary) << "recover=yes\r\n";
  const RunFigures recover = RunFunnex(dir, proxy.port(), kDefaultLimit);
  const long long recoverBytes = proxy.bytesSent() - plainBytes;
  fs::remove_all(dir);
  char name[64];
  std::snprintf(name, sizeof name, "%d strips, all rules work", strips);
  std::printf("%-28s %11.2fs %11.2fs   without / with recover=yes; %lld / %lld bytes sent%s\n",
              name, plain.seconds, recover.seconds, plainBytes, recoverBytes,
              plain.ok && recover.ok ? "" : "  (run failed)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::chrono::milliseconds delay(argc > 1 ? std::atoi(argv[1]) : 200);
  std::printf("%-28s %12s %12s %8s\n", "case", "1 in flight", "default", "ratio");
  for (int strips : {20, 100}) {
    const RunFigures sequential = Case(strips, delay, 1);
    const RunFigures side = Case(strips, delay, kDefaultLimit);
    char name[64];
    std::snprintf(name, sizeof name, "%d strips, %lld ms each", strips,
                  static_cast<long long>(delay.count()));
    std::printf("%-28s %11.2fs %11.2fs %7.1fx%s\n", name, sequential.seconds, side.seconds,
                sequential.seconds / side.seconds,
                sequential.ok && side.ok ? "" : "  (run failed)");
  }
  const RunFigures sequential = Case(1000, std::chrono::milliseconds(0), 1);
  const RunFigures side = Case(1000, std::chrono::milliseconds(0), kDefaultLimit);
  std::printf("%-28s %10.1fMB %10.1fMB   peak RSS%s\n", "1000 strips, no delay",
              sequential.peakKiB / 1024.0, side.peakKiB / 1024.0,
              sequential.ok && side.ok ? "" : "  (run failed)");
  std::printf("%-28s %11.2fs %11.2fs\n", "", sequential.seconds, side.seconds);

  // --check: each strip's page, then its image, each after the delay.
  const RunFigures check = Case(20, delay, kDefaultLimit, "--check");
  std::printf("%-28s %12s %11.2fs%s\n", "--check, 20 strips", "", check.seconds,
              check.ok ? "" : "  (check failed)");
  ArchiveCases(20, delay);
  RecoveryCase(100, delay);
  return 0;
}
