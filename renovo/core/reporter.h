#pragma once

#include <string>

namespace renovo {

// Where a run of Renovo says what it does: its window's list, or standard
// output and standard error without a display. Called from the thread that
// runs the update; each call returns once the line is shown.
class Reporter {
 public:
  virtual ~Reporter() = default;

  // One line of progress or of news for the user.
  virtual void Line(const std::string& text) = 0;

  // The one line that says why the run failed.
  virtual void Failure(const std::string& text) = 0;
};

}  // namespace renovo
