#include "reader/core/run_context.h"

namespace funnex {

void CRunContext::ExtractStripId(const std::string& page, std::string marker, std::string& result) {
  // Placeholder until the extraction lands.
  (void)page;
  (void)marker;
  result = "NotFound";
}

}  // namespace funnex
