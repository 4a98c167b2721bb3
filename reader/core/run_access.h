#pragma once

// What the parts of a run share of it: the web, the settings, the host that
// shows its lines, and how its fetches are cached and tried again.

#include "reader/core/reader_settings.h"
#include "reader/core/run_host.h"
#include "reader/fetch/fetch_cache.h"
#include "reader/fetch/fetch_retry.h"
#include "web/web_access.h"

namespace funnex {

// Everything named must outlive the part of the run that is given it.
struct RunAccess {
  CWebAccess& web;
  const ReaderSettings& settings;
  RunHost& host;
  FetchCache* cache = nullptr;  // null: everything is asked afresh
  RetryPolicy retry;            // its |cancel| ends a pause when the run is abandoned
};

}  // namespace funnex
