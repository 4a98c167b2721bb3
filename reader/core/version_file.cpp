/*
 * Reads and writes version.txt within a run. ReadVersionRecord adds one kNotFoundLine message per
 * missing word, up to three, and WriteVersionFile saves the three numbers through VersionFileText,
 * returning whether the write succeeded.
 */
#include "reader/core/version_file.h"

#include <vector>

#include "common/text_file.h"
#include "reader/core/apply_rules.h"

namespace funnex {

VersionRecord ReadVersionRecord(CRunContext& context, const std::string& text) {
  std::vector<std::string> missing;
  const VersionRecord record = ReadVersionText(text, &missing);
  for (size_t i = 0; i < missing.size(); ++i) context.InsertLine(kNotFoundLine);
  return record;
}

bool CRunContext::WriteVersionFile(int program, int data, int updater) {
  const std::string text = VersionFileText({program, data, updater});
  // The old file stays whole when this fails; nobody is told.
  return comics::WriteFileSafely(kVersionFileName, comics::ToWindowsText(text)).ok();
}

}  // namespace funnex
