#include "common/has_display.h"

namespace comics {

// A Windows desktop session always has a display.
bool HasDisplay() { return true; }

}  // namespace comics
