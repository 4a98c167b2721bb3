/*
 * Reports a display when DISPLAY or WAYLAND_DISPLAY holds a non-empty value; empty counts as
 * unset.
 */
#include <cstdlib>

#include "common/has_display.h"

namespace comics {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace comics
