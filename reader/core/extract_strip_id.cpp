/*
 * Looks for a strip id in a page through FindStripId; when none is found, adds an error line
 * through InsertLine and sets the result to comics::kNotFound.
 */
#include "reader/core/run_context.h"

#include "common/comics_files.h"
#include "reader/core/strip_fetcher.h"

namespace funnex {

void CRunContext::ExtractStripId(const std::string& page, std::string marker, std::string& result) {
  if (!FindStripId(page, marker, result)) StripIdNotFound(result);
}

void CRunContext::StripIdNotFound(std::string& result) {
  InsertLine("Error parsing for the comic id from the web page.");
  result = comics::kNotFound;
}

}  // namespace funnex
