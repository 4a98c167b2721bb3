#pragma once

namespace comics {

// True when a window can be shown: on Linux, DISPLAY or WAYLAND_DISPLAY is
// set. One definition per platform.
bool HasDisplay();

}  // namespace comics
