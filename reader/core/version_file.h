#pragma once

// version.txt records the release numbers of the installed program, its data
// and the updater program, one line each: "program"N".", "data"N"." and
// "updater"N".". The update server's version page states them the same way.

#include <string>

#include "reader/core/run_context.h"
#include "web/version_text.h"

namespace funnex {

// ReadVersionText within a run: a missing word adds one line to |context|'s
// message list, as a strip identifier that is not found does.
VersionRecord ReadVersionRecord(CRunContext& context, const std::string& text);

}  // namespace funnex
