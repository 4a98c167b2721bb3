/*
 * Runs queued fetch callbacks on worker threads that Add starts lazily, at most maxInFlight_ of
 * them. One mutex guards the queue, the per-host running counts, the done flags and the idle
 * count, and one condition variable is notified on every change, so both workers and Wait sleep on
 * it. A job goes from Add into queue_, is taken by Serve through TakeStartable once its host is
 * below maxPerHost_, runs without the lock, and then marks its ticket done.
 */
#include "reader/fetch/fetch_pool.h"

#include <algorithm>
#include <utility>

namespace funnex {

// Limits of zero are raised to one, so at least one thread can start and every host can run a
// fetch.
FetchPool::FetchPool(size_t maxInFlight, size_t maxPerHost)
    : maxInFlight_(std::max<size_t>(maxInFlight, 1)),
      maxPerHost_(std::max<size_t>(maxPerHost, 1)) {}

FetchPool::~FetchPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Queued jobs are dropped, not run; a worker in the middle of a fetch finishes it, then sees
    // stopping_ and returns, so the joins wait only for fetches under way.
    queue_.clear();
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

FetchPool::Ticket FetchPool::Add(const std::string& host, std::function<void()> fetch,
                                 bool urgent) {
  std::unique_lock lock(mutex_);
  // A ticket is its job's index in done_, so the first Add gives 0 and the next 1; done_ gains one
  // flag per Add and never shrinks.
  const Ticket ticket = done_.size();
  done_.push_back(false);
  Job job{ticket, host, std::move(fetch)};
  if (urgent) {
    queue_.push_front(std::move(job));
  } else {
    queue_.push_back(std::move(job));
  }
  // A thread is started only when the idle ones can't take every job.
  const bool start = queue_.size() > idle_ && threads_.size() < maxInFlight_;
  lock.unlock();
  if (start) {
    threads_.emplace_back([this] { Serve(); });
  } else {
    changed_.notify_all();
  }
  return ticket;
}

void FetchPool::Wait(Ticket ticket) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_[ticket]; });
}

bool FetchPool::TakeStartable(Job& job) {
  auto startable = std::find_if(queue_.begin(), queue_.end(), [&](const Job& queued) {
    return running_[queued.host] < maxPerHost_;
  });
  if (startable == queue_.end()) return false;
  job = std::move(*startable);
  queue_.erase(startable);
  return true;
}

void FetchPool::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Job job;
    ++idle_;
    // The predicate tests stopping_ first, so once stopping no job is taken; a fresh job each pass
    // means an empty fetch marks a stop.
    changed_.wait(lock, [&] { return stopping_ || TakeStartable(job); });
    --idle_;
    if (stopping_ && !job.fetch) return;
    ++running_[job.host];
    lock.unlock();
    // The fetch runs unlocked so that Add, Wait and other workers go on; an exception leaving it
    // would end the program, as for any std::thread.
    job.fetch();
    lock.lock();
    --running_[job.host];
    // The flag is set under the mutex after the fetch, so Wait, which reads it under the same
    // mutex, also sees what the fetch wrote.
    done_[job.ticket] = true;
    changed_.notify_all();
  }
}

}  // namespace funnex
