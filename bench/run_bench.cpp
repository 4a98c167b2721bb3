// Wall time of whole Funnex runs whose strip pages each take a while to
// answer, fetched side by side and one after the other, and the peak memory
// of a large run. Funnex runs as a process, without a display, through a
// loopback server that serves as the proxy for every strip's host.
//
//   run_bench [delay-ms]    (200 by default)

#include <httplib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Answers every strip page after |delay| with an identifier for it.
class SlowProxy {
 public:
  explicit SlowProxy(std::chrono::milliseconds delay) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_.Get(".*", [delay](const httplib::Request& req, httplib::Response& res) {
      const std::string host = req.get_header_value("Host");
      if (req.target.find("/strip") == std::string::npos) {
        res.status = 404;  // the update server, on Mondays
        return;
      }
      std::this_thread::sleep_for(delay);
      res.set_content("<html><img src=\"/art/" + host.substr(0, host.find('.')) + ".gif\">",
                      "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SlowProxy() {
    server_.stop();
    serving_.join();
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
};

// A comics directory with |strips| strips, each on a host of its own.
void WriteStrips(const fs::path& dir, int strips) {
  std::ofstream page(dir / "comic_in.htm", std::ios::binary);
  std::ofstream rules(dir / "comics.ini", std::ios::binary);
  page << "<html><body>\r\n";
  rules << "URL|\r\n";
  for (int i = 0; i < strips; ++i) {
    const std::string n = std::to_string(i);
    page << "<p>Strip " << n << "<img src=\"S" << n << "ID.gif\"></p>\r\n";
    rules << "S" << n << "ID|s" << n << ".example|/strip|/art/\r\n";
  }
  page << "</body></html>\r\n";
}

struct RunFigures {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

// Runs Funnex in |dir| with at most |inFlight| fetches at once.
RunFigures RunFunnex(const fs::path& dir, int port, int inFlight) {
  std::vector<std::string> variables = {
      "http_proxy=http://127.0.0.1:" + std::to_string(port),
      "no_proxy=", "FUNNEX_FETCHES_IN_FLIGHT=" + std::to_string(inFlight), "TZ=UTC",
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string binary = FUNNEX_BINARY;
  std::vector<char*> argv = {binary.data(), nullptr};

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

RunFigures Case(int strips, std::chrono::milliseconds delay, int inFlight) {
  SlowProxy proxy(delay);
  const fs::path dir = fs::temp_directory_path() / ("funnex-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  WriteStrips(dir, strips);
  RunFigures figures = RunFunnex(dir, proxy.port(), inFlight);
  fs::remove_all(dir);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::chrono::milliseconds delay(argc > 1 ? std::atoi(argv[1]) : 200);
  std::printf("%-28s %12s %12s %8s\n", "case", "1 in flight", "default", "ratio");
  for (int strips : {20, 100}) {
    const RunFigures sequential = Case(strips, delay, 1);
    const RunFigures side = Case(strips, delay, 16);
    char name[64];
    std::snprintf(name, sizeof name, "%d strips, %lld ms each", strips,
                  static_cast<long long>(delay.count()));
    std::printf("%-28s %11.2fs %11.2fs %7.1fx%s\n", name, sequential.seconds, side.seconds,
                sequential.seconds / side.seconds,
                sequential.ok && side.ok ? "" : "  (run failed)");
  }
  const RunFigures sequential = Case(1000, std::chrono::milliseconds(0), 1);
  const RunFigures side = Case(1000, std::chrono::milliseconds(0), 16);
  std::printf("%-28s %10.1fMB %10.1fMB   peak RSS%s\n", "1000 strips, no delay",
              sequential.peakKiB / 1024.0, side.peakKiB / 1024.0,
              sequential.ok && side.ok ? "" : "  (run failed)");
  std::printf("%-28s %11.2fs %11.2fs\n", "", sequential.seconds, side.seconds);
  return 0;
}
