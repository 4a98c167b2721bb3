#pragma once

#include <functional>
#include <memory>

#include "reader/core/command_line.h"
#include "reader/core/reader_settings.h"
#include "reader/core/strip_finder.h"

namespace funnex {

// Makes the page reader that recovery asks.
using StripFinderFactory = std::function<std::shared_ptr<const StripFinder>()>;

// The settings of a run, as every front end assembles them: the program's
// (ProgramSettings, with the environment's fetch limits), the archive and
// keep of the command line, then funnex.ini in the current directory where
// the command line left them unset. A run that makes the day's page (not
// --check or --suggest) and archives takes the second try and the cache,
// and --date's day as its base day. When funnex.ini switches recovery on,
// |newStripFinder| gives the page reader; a null one (the Windows program
// has no page reader) leaves recovery off.
ReaderSettings AssembleSettings(const FunnexOptions& options,
                                const StripFinderFactory& newStripFinder);

}  // namespace funnex
