#pragma once

#include <functional>
#include <string>

#include "common/comics_files.h"
#include "reader/core/command_line.h"
#include "reader/core/reader_settings.h"

namespace funnex {

// The page that --check --html writes, in the current directory.
using comics::kCheckPage;

// funnex --check [--all] [--json | --html] in the current directory: prints the
// report on standard output (as JSON with --json); with --html also writes
// kCheckPage and hands it to |openPage|. Returns the exit status: 0 when
// every strip on the page is good, 1 otherwise or when the check could not
// run. Writes neither comic_out.htm nor version.txt, and never asks the
// update server.
int RunCheckCommand(const FunnexOptions& options, const ReaderSettings& settings,
                    const std::function<void(const std::string& fileName)>& openPage);

}  // namespace funnex
