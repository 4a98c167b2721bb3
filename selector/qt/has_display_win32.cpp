#include "selector/qt/has_display.h"

namespace pikora {

// A Windows desktop session always has a display.
bool HasDisplay() { return true; }

}  // namespace pikora
