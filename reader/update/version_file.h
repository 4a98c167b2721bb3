#pragma once

// version.txt records the release numbers of the installed program, its data
// and the updater program, one line each: "program"N".", "data"N"." and
// "updater"N".". The update server's version page states them the same way.

#include <string>

#include "reader/core/run_host.h"
#include "web/version_text.h"

namespace funnex {

// ReadVersionText within a run: each missing word adds one line to |host|'s
// message list, the line a strip identifier that is not found adds.
VersionRecord ReadVersionRecord(RunHost& host, const std::string& text);

// Records |record| in version.txt in the current directory. The old file
// stays whole when this fails; nobody is told, and the answer is false.
bool WriteVersionFile(const VersionRecord& record);

}  // namespace funnex
