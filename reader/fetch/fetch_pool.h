#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace funnex {

// Runs the fetches of one walk on threads of its own: at most |maxInFlight|
// at a time, and at most |maxPerHost| at a time for any one host. Fetches
// start in the order they were added, except that a host at its limit lets
// the fetches behind it for other hosts go first.
//
// Owned and called by one thread, the walk's. Every thread the pool starts
// has ended when its destructor returns.
class FetchPool {
 public:
  using Ticket = size_t;

  FetchPool(size_t maxInFlight, size_t maxPerHost);
  // Drops the fetches that have not begun and waits for those under way.
  ~FetchPool();

  FetchPool(const FetchPool&) = delete;
  FetchPool& operator=(const FetchPool&) = delete;

  // Queues |fetch|, which reads a page from |host|, behind the fetches
  // already queued, or in front of them when |urgent|. |fetch| runs on one
  // of the pool's threads and must not throw.
  Ticket Add(const std::string& host, std::function<void()> fetch, bool urgent = false);

  // Returns once the fetch of |ticket| has run. What it wrote is then
  // visible to the caller.
  void Wait(Ticket ticket);

 private:
  struct Job {
    Ticket ticket;
    std::string host;
    std::function<void()> fetch;
  };

  void Serve();
  // The first queued job whose host is below its limit; false when none.
  bool TakeStartable(Job& job);

  const size_t maxInFlight_;
  const size_t maxPerHost_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::map<std::string, size_t> running_;  // fetches under way, by host
  std::vector<bool> done_;                 // by ticket
  size_t idle_ = 0;                        // threads waiting for work
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace funnex
