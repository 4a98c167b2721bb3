#pragma once

namespace pikora {

// The application: loads the catalogue, runs the selection dialog once and
// saves the catalogue after it, then the program ends.
class CSelectionApp {
 public:
  // Returns the program's exit status.
  static int Run();
};

}  // namespace pikora
