#pragma once

#include <string>

namespace funnex {

// Hands |fileName| (relative to the current directory) to the program the
// desktop opens such documents with, as the day's page is opened, and
// returns. Needs a display.
void OpenWithDesktop(int argc, char** argv, const std::string& fileName);

}  // namespace funnex
