#pragma once

#include "selector/core/box_host.h"

namespace pikora {

// The application: load the catalogue, run the selection dialog once, save
// the catalogue, end.
class CSelectionApp {
 public:
  // The whole program on an existing QApplication, with its boxes shown
  // through |boxes|. The catalogue is loaded (and an update merged, with its
  // boxes) before any window exists, and saved after the dialog's window
  // has gone, whichever way it ended. Returns the exit status: 1 when
  // Pikora.ini is missing (nothing is then shown or written), or when
  // comic_in.htm or Pikora.ini could not be saved; 0 otherwise.
  static int Exec(BoxHost& boxes);

  // Creates the QApplication and runs Exec() with real message boxes.
  static int Run(int& argc, char** argv);
};

}  // namespace pikora
