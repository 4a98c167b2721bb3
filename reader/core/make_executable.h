#pragma once

#include <string>

namespace funnex {

// Marks the file |path| as a program that may be started, where the platform
// keeps such a mark: on POSIX, whoever may read it may now execute it.
// Sets errno and returns false on failure. One definition per platform.
bool MakeExecutable(const std::string& path);

}  // namespace funnex
