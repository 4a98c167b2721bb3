#pragma once

#include <cstdio>

#include "reader/core/command_line.h"

namespace funnex::suggest {

// funnex --suggest: fetches the page at options.suggest, or reads the page
// saved in the file options.suggest when options.base gives the address it
// came from, and prints rules for its likeliest comic images on |out|.
// Faults go to |err| as one line each. Returns the exit status: 0 when a
// rule was printed; 1 when the page could not be had or holds no comic
// image that a rule can reach; 2 when an address is not http or https.
int RunSuggest(const FunnexOptions& options, std::FILE* out, std::FILE* err);

}  // namespace funnex::suggest
