// Pikora: the user picks the day's comic strips; writes comic_in.htm.

#include <cstdio>

#include "common/has_display.h"
#include "selector/qt/selection_app.h"

int main(int argc, char** argv) {
  if (!comics::HasDisplay()) {
    std::fputs(
        "pikora: no display to show the selection dialog on (neither DISPLAY nor "
        "WAYLAND_DISPLAY is set); no file was changed.\n",
        stderr);
    return 1;
  }
  return pikora::CSelectionApp::Run(argc, argv);
}
