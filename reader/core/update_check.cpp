#include "reader/core/run_context.h"

namespace funnex {

bool CRunContext::CheckForUpdates(bool& newData, bool& newProgram, bool& newUpdater, int&, int&,
                                  int&) {
  newData = newProgram = newUpdater = false;
  return false;
}

void CRunContext::UpdateUpdater(int, int, int) {}

bool CRunContext::WriteVersionFile(int, int, int) { return false; }

}  // namespace funnex
