#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "reader/core/worker.h"

namespace funnex {

// One job on a thread of its own, started at construction. The job must own
// (or share) everything it uses, because a job that outlives its
// WorkerThread is left to run on alone.
class WorkerThread {
 public:
  explicit WorkerThread(std::function<WorkerResult()> job);
  // Joins the thread when the job has returned; otherwise detaches it.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // The job's result, waiting at most |timeout| for it; nothing if the job
  // is still running then.
  std::optional<WorkerResult> Wait(std::chrono::milliseconds timeout);

 private:
  std::shared_future<WorkerResult> result_;
  std::thread thread_;
};

}  // namespace funnex
