#pragma once

#include "selector/core/box_host.h"

namespace pikora {

// Shows boxes as modal QMessageBoxes. A box owned by the dialog stands over
// the active modal window; any other box has no owner.
class QtBoxHost final : public BoxHost {
 public:
  void ShowBox(const Box& box) override;
};

}  // namespace pikora
