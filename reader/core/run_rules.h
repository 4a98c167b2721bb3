#pragma once

// A run's use of comics.ini on the day's page (how the rules are applied:
// apply_rules.h): the pages of the URL rules fetched side by side, the lines
// of the walk in the message list, and each identifier found kept in the
// strip history.

#include <ctime>
#include <string>

#include "reader/core/reader_settings.h"
#include "reader/core/rule_file.h"
#include "reader/core/run_host.h"
#include "reader/core/walk_watcher.h"
#include "reader/fetch/fetch_cache.h"
#include "reader/fetch/fetch_retry.h"
#include "web/web_access.h"

namespace funnex {

class FetchPool;

// What a run's walk uses of the run. The references must outlive the walk.
struct RuleRun {
  CWebAccess& web;
  const ReaderSettings& settings;
  RunHost& host;
  FetchCache* cache = nullptr;  // null: every page is asked afresh
  RetryPolicy retry;
  // When set, the strips' pages are fetched on it (it outlives the walk);
  // else on a pool of the walk's own.
  FetchPool* pool = nullptr;
  // When set, told on the walk's thread how the page takes shape: before
  // the first rule, and as each token has its final text.
  WalkWatcher* watcher = nullptr;
};

// Applies the rules of comics.ini to |page| for the run at |now|: the date
// rules for the run's day (settings.baseDay, else today), then the walk. A
// missing comics.ini holds no rules; lines that are no rules are named in
// one line on standard error. The strip history is written only when it
// changed.
void ApplyRules(std::string& page, std::time_t now, const RuleRun& run);

}  // namespace funnex
