#include "selector/core/catalogue_file.h"

#include <algorithm>
#include <cstring>

#include "common/text_file.h"
#include "selector/core/update_merge.h"

namespace pikora {

namespace {

constexpr char kSeparator = '|';

constexpr char kMissingFileText[] =
    "There is no ini file - the file Pikora.ini should exist in the same directory as "
    "Pikora.exe but was not found.";
constexpr char kCantOpenText[] = "Can't open ini file to keep your changes!";
constexpr char kCantWriteText[] =
    "Can't write ini file to keep your changes!  Pikora.ini is left as it was.  "
    "Reported error is: ";

// Reads up to the next |stop| or the end of |text|, from |*pos|, and moves
// |*pos| past the stop character.
std::string_view ReadField(std::string_view text, size_t* pos, char stop) {
  size_t end = text.find(stop, *pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view field = text.substr(*pos, end - *pos);
  *pos = end < text.size() ? end + 1 : end;
  return field;
}

}  // namespace

std::vector<CatalogueEntry> ParseCatalogue(std::string_view text) {
  std::vector<CatalogueEntry> entries;
  entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == kSeparator) {  // no name: skip the whole line
      ReadField(text, &pos, '\n');
      continue;
    }
    CatalogueEntry entry;
    entry.name = ReadField(text, &pos, kSeparator);
    entry.htmlLine = ReadField(text, &pos, kSeparator);
    std::string_view flag = ReadField(text, &pos, '\n');
    entry.selected = !flag.empty() && (flag[0] == 'Y' || flag[0] == 'y');
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries) {
  size_t size = 0;
  for (const CatalogueEntry& entry : entries) size += entry.name.size() + entry.htmlLine.size() + 4;
  std::string text;
  text.reserve(size);
  for (const CatalogueEntry& entry : entries) {
    text += entry.name;
    text += kSeparator;
    text += entry.htmlLine;
    text += kSeparator;
    text += entry.selected ? "Y\n" : "N\n";
  }
  return text;
}

bool LoadCatalogue(Catalogue* catalogue, BoxHost& boxes) {
  std::string bytes;
  if (!comics::ReadWholeFile(kCatalogueFileName, &bytes)) {
    boxes.ShowBox({BoxIcon::kError, "Error Message", kMissingFileText});
    return false;
  }
  Catalogue loaded(ParseCatalogue(comics::FromWindowsText(bytes)));
  MergeUpdateFile(&loaded, boxes);
  *catalogue = std::move(loaded);
  return true;
}

void SaveCatalogue(const Catalogue& catalogue, BoxHost& boxes) {
  const comics::WriteResult result = comics::WriteFileSafely(
      kCatalogueFileName, comics::ToWindowsText(FormatCatalogue(catalogue.entries())));
  if (result.ok()) return;
  if (result.failure == comics::WriteFailure::kOpen) {
    boxes.ShowBox({BoxIcon::kError, "Error Message", kCantOpenText});
  } else {
    boxes.ShowBox({BoxIcon::kError, "Error Message",
                   kCantWriteText + std::string(std::strerror(result.errnum))});
  }
}

}  // namespace pikora
