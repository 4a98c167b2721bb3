#include "reader/core/make_executable.h"

namespace funnex {

// Windows starts any file whose name ends in .exe; there is nothing to mark.
bool MakeExecutable(const std::string&) { return true; }

}  // namespace funnex
