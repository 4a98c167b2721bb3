#pragma once

// The forms of a strip check's report: lines for the terminal, JSON for
// scripts, and a page for the browser.

#include <string>

#include "reader/check/strip_check.h"

namespace funnex {

// One line per problem line of comics.ini, one per strip, and a last line
// with the counts, each ended by "\n".
std::string FormatCheckText(const CheckReport& report);

// The same as one JSON object.
std::string FormatCheckJson(const CheckReport& report);

// The same as a whole HTML page.
std::string FormatCheckHtml(const CheckReport& report);

// The report's last line, without its line end: "4 good, 1 broken".
std::string CheckCounts(const CheckReport& report);

}  // namespace funnex
