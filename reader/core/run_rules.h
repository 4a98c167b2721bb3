#pragma once

// A run's use of comics.ini on the day's page (how the rules are applied:
// apply_rules.h): the pages of the URL rules fetched side by side, the lines
// of the walk in the message list, and each identifier found kept in the
// strip history.

#include <ctime>
#include <string>

#include "reader/core/run_access.h"
#include "reader/core/walk_watcher.h"

namespace funnex {

class FetchPool;

// Applies the rules of comics.ini to |page| for the run at |now|: the date
// rules for the run's day (settings.baseDay, else today), then the walk. A
// missing comics.ini holds no rules; lines that are no rules are named in
// one line on standard error. The strip history is written only when it
// changed.
// The strips' pages are fetched on |pool| when given (it outlives the walk),
// else on a pool of the walk's own; |watcher|, when given, is told on the
// walk's thread how the page takes shape.
void ApplyRules(std::string& page, std::time_t now, const RunAccess& run, FetchPool* pool = nullptr,
                WalkWatcher* watcher = nullptr);

}  // namespace funnex
