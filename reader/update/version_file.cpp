/*
 * Turns version text into a VersionRecord, adding one message-list line per missing word, and
 * writes a record back to version.txt as Windows text through a safe write.
 */
#include "reader/update/version_file.h"

#include <vector>

#include "common/comics_files.h"
#include "common/text_file.h"

namespace funnex {

VersionRecord ReadVersionRecord(RunHost& host, const std::string& text) {
  std::vector<std::string> missing;
  const VersionRecord record = ReadVersionText(text, &missing);
  for (size_t i = 0; i < missing.size(); ++i) {
    // The same line is added for each missing word; the words themselves are not shown.
    host.InsertLine("Error parsing for the comic id from the web page.");
  }
  return record;
}

bool WriteVersionFile(const VersionRecord& record) {
  const std::string text = VersionFileText(record);
  return comics::WriteFileSafely(comics::kVersionFile, comics::ToWindowsText(text)).ok();
}

}  // namespace funnex
