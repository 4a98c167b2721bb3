// version.txt: the release numbers of the installed program, data and updater.

#include <string>

#include "common/text_file.h"
#include "reader/core/run_context.h"

namespace funnex {

bool CRunContext::WriteVersionFile(int program, int data, int updater) {
  const std::string text = "program" + std::to_string(program) + ".\n" + "data" +
                           std::to_string(data) + ".\n" + "updater" + std::to_string(updater) +
                           ".\n";
  // A failed write is not reported; the old file then stays whole.
  return comics::WriteFileSafely("version.txt", comics::ToWindowsText(text)).ok();
}

}  // namespace funnex
