/*
 * Counts a display as present when DISPLAY or WAYLAND_DISPLAY is set to a non-empty value.
 */
#include <cstdlib>

#include "reader/console/console_run_host.h"

namespace funnex {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace funnex
