#pragma once

#include <string>

#include "reader/core/run_host.h"

namespace funnex {

// Reads |fileName| line by line into |text| (emptied first), each line ended
// by "\n", as the run reads its input files. False, after the box "Can't
// open input file <fileName> .", when the file can't be opened.
bool ReadInputFile(RunHost& host, const char* fileName, std::string& text);

}  // namespace funnex
