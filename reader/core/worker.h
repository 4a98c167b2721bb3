#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "reader/core/reader_settings.h"
#include "reader/core/run_host.h"
#include "web/http_client.h"

namespace funnex {

// Makes the run's HTTP client, which starts the network library; null with
// |*failure| naming what failed when the library can't be started.
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>(std::string* failure)>;

struct WorkerResult {
  int exitStatus = 0;          // 1 when the network library could not be started, or
                               // when an archive was asked for and no day was filed
  bool outputWritten = false;  // this run wrote comic_out.htm
};

// The worker's whole job, on the calling thread: builds the run context,
// generates the page, reports "Done!  Lauching Web Browser.", opens
// comic_out.htm and, when the update check asks for it, starts the updater.
// The caller closes the dialog afterwards.
WorkerResult WorkerProc(RunHost& host, const ReaderSettings& settings,
                        const HttpClientFactory& newClient);

// A job that a progress dialog runs on its worker thread. |abandoned| turns
// true when the dialog ends before the job has returned.
using ReaderJob = std::function<WorkerResult(RunHost& host, const std::atomic<bool>& abandoned)>;

// The platform's client maker: NewHttpClient (http_client.h) in the programs.
using NewHttpClientFunction = std::unique_ptr<HttpClient> (*)(const HttpClientOptions& options,
                                                               std::string* failure);

// The program's job: WorkerProc for |settings| with a client from
// |newClient|, both told to stop when the job is abandoned.
ReaderJob ProgramJob(const ReaderSettings& settings, NewHttpClientFunction newClient);

// How long a job abandoned by the user may take to return before the
// program ends without it.
inline constexpr std::chrono::seconds kAbandonedJobGrace{1};

// The box shown when the network library can't be started: |text|, ":  "
// and the C library's text for the current errno, caption "Error Message".
void ReportError(RunHost& host, const std::string& text);

}  // namespace funnex
