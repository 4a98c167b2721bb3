/*
 * Loads the catalogue into name and HTML-line pairs in file order, and looks up names by substring
 * search over those lines.
 */
#include "reader/check/strip_names.h"

#include "common/comics_files.h"
#include "common/text_file.h"

namespace funnex {
namespace {

using comics::kCatalogueFile;

}  // namespace

StripNames StripNames::Read() {
  std::string bytes;
  if (!comics::ReadWholeFile(kCatalogueFile, &bytes)) return {};
  return Parse(comics::FromWindowsText(bytes));
}

StripNames StripNames::Parse(std::string_view catalogue) {
  StripNames names;
  while (!catalogue.empty()) {
    const size_t end = catalogue.find('\n');
    const std::string_view line = catalogue.substr(0, end);
    // A last line without an LF empties the view, which ends the loop.
    catalogue.remove_prefix(end == std::string_view::npos ? catalogue.size() : end + 1);
    const size_t first = line.find('|');
    // Lines with an empty name or no "|" are skipped, as are lines with only one "|" (next check);
    // anything after the second "|" is ignored.
    if (first == 0 || first == std::string_view::npos) continue;
    const size_t second = line.find('|', first + 1);
    if (second == std::string_view::npos) continue;
    names.strips_.emplace_back(line.substr(0, first), line.substr(first + 1, second - first - 1));
  }
  return names;
}

std::string StripNames::NameFor(std::string_view text) const {
  if (text.empty()) return "";
  for (const auto& [name, htmlLine] : strips_) {
    // The search is a plain substring match, so the first catalogue line holding |text| anywhere
    // wins.
    if (htmlLine.find(text) != std::string::npos) return name;
  }
  return "";
}

}  // namespace funnex
