#pragma once

#include <string>

namespace pikora {

enum class BoxIcon { kNone, kInformation, kError };

// Whose window a box stands over: none (the box has its own task-bar
// presence), or the selection dialog while it is shown.
enum class BoxOwner { kNone, kDialog };

// A message box with one OK button.
struct Box {
  BoxIcon icon = BoxIcon::kNone;
  std::string caption;
  std::string text;  // 8-bit bytes, shown as the user's code page shows them
  BoxOwner owner = BoxOwner::kNone;
  bool operator==(const Box&) const = default;
};

// How the catalogue and the page writer tell the user about a failure or a
// merge. The Qt layer shows real boxes; tests record them.
class BoxHost {
 public:
  virtual ~BoxHost() = default;

  // Shows |box| and returns once the user has dismissed it.
  virtual void ShowBox(const Box& box) = 0;
};

}  // namespace pikora
