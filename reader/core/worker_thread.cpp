/*
 * Runs a job on its own thread and passes the result back through a shared future, which Wait may
 * read more than once.
 */
#include "reader/core/worker_thread.h"

namespace funnex {

WorkerThread::WorkerThread(std::function<WorkerResult()> job) {
  std::promise<WorkerResult> promise;
  result_ = promise.get_future().share();
  thread_ = std::thread(
      [job = std::move(job), promise = std::move(promise)]() mutable { promise.set_value(job()); });
}

WorkerThread::~WorkerThread() {
  // A ready result means the thread is finishing, so joining won't block; otherwise it is
  // detached.
  if (result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

std::optional<WorkerResult> WorkerThread::Wait(std::chrono::milliseconds timeout) {
  if (result_.wait_for(timeout) != std::future_status::ready) return std::nullopt;
  return result_.get();
}

}  // namespace funnex
