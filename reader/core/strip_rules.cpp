#include "reader/core/run_context.h"

namespace funnex {

void CRunContext::ApplyRules(std::string& page, std::time_t now) {
  (void)page;
  (void)now;
}

}  // namespace funnex
