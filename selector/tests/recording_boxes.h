#pragma once

// A BoxHost that records every box instead of showing it.

#include <vector>

#include "selector/core/box_host.h"

namespace pikora {

class RecordingBoxes final : public BoxHost {
 public:
  void ShowBox(const Box& box) override { boxes.push_back(box); }

  std::vector<Box> boxes;
};

}  // namespace pikora
