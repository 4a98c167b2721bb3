#include "reader/core/run_context.h"

namespace funnex {

void CRunContext::ExtractStripId(const std::string& page, std::string marker, std::string& result) {
  const size_t found = page.find(marker);
  const size_t start = found == std::string::npos ? found : found + marker.size();
  const size_t period = start == std::string::npos ? start : page.find('.', start);
  if (period == std::string::npos) {
    InsertLine("Error parsing for the comic id from the web page.");
    result = "NotFound";
    return;
  }
  result.assign(page, start, period - start);
}

}  // namespace funnex
