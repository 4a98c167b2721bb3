/*
 * Turns the text of Pikora.ini into entries plus kept lines and back again, and loads and saves
 * the file, showing a box for each problem. LoadCatalogue reads the bytes and parses the in-memory
 * text from comics::FromWindowsText with ParseCatalogueText. It then reports the non-blank kept
 * lines, merges update.txt and checks for an empty result, in that order. SaveCatalogue formats
 * the entries, putting each kept line back by its entriesBefore count, and writes through
 * comics::WriteFileSafely. ReadField is the splitter the parser uses to cut the text into lines.
 */
#include "selector/core/catalogue_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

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

// One box for the lines of Pikora.ini that are no entries, blank ones left
// out: a hand-edited line that lost a field is named, so it can be mended.
void ReportKeptLines(const std::vector<KeptLine>& keptLines, BoxHost& boxes) {
  std::string numbers;
  int count = 0;
  for (const KeptLine& kept : keptLines) {
    // Lines of only spaces, tabs or CR stay in the file but are left out of the report.
    if (kept.text.find_first_not_of(" \t\r") == std::string::npos) continue;
    numbers += (count++ == 0 ? "" : ", ") + std::to_string(kept.lineNumber);
  }
  if (count == 0) return;
  const std::string text =
      std::string("Pikora.ini ") + (count == 1 ? "line " : "lines ") + numbers +
      (count == 1 ? " is not a strip entry" : " are not strip entries") +
      " (name|HTML line|Y or N).  " + (count == 1 ? "It is" : "They are") +
      " kept in the file as " + (count == 1 ? "it stands" : "they stand") +
      "; mend " + (count == 1 ? "it" : "them") + " with a text editor.";
  boxes.ShowBox({BoxIcon::kError, "Error Message", text});
}

// The box for a catalogue of no entries: without it Pikora would show
// empty buttons, and OK would replace the user's page with one of no strips.
void ReportEmptyCatalogue(BoxHost& boxes) {
  std::error_code error;
  // The error_code overload keeps absolute() from throwing; when it fails, the bare file name is
  // shown instead.
  const std::filesystem::path path = std::filesystem::absolute(kCatalogueFile, error);
  boxes.ShowBox({BoxIcon::kError, "Error Message",
                 "No strip could be read from " +
                     (error ? std::string(kCatalogueFile) : path.string()) +
                     ": the catalogue is empty, so there is nothing to choose from.  OK will "
                     "leave comic_in.htm as it is."});
}

}  // namespace

CatalogueText ParseCatalogueText(std::string_view text) {
  CatalogueText parsed;
  // The number of '\n' plus one is the most lines, and so the most entries, the text can hold.
  parsed.entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t pos = 0;
  // The loop stops once pos reaches the end, so a final '\n' adds no empty line, while "\n\n"
  // gives two empty kept lines, numbered 1 and 2.
  for (int lineNumber = 1; pos < text.size(); ++lineNumber) {
    const std::string_view line = ReadField(text, &pos, '\n');
    const size_t first = line.find(kSeparator);
    // A line that starts with '|' has no name, so it is treated like a line with fewer than two
    // separators.
    const size_t second = first == std::string_view::npos || first == 0
                              ? std::string_view::npos
                              : line.find(kSeparator, first + 1);
    if (second == std::string_view::npos) {
      // entriesBefore is the number of entries parsed so far, which FormatCatalogue uses to put
      // the line back in the same place.
      parsed.keptLines.push_back({lineNumber, parsed.entries.size(), std::string(line)});
      continue;
    }
    CatalogueEntry entry;
    entry.name = line.substr(0, first);
    entry.htmlLine = line.substr(first + 1, second - first - 1);
    // The flag is everything after the second '|', further separators included, so "A|<b>|Yes|x"
    // is a selected entry.
    const std::string_view flag = line.substr(second + 1);
    entry.selected = !flag.empty() && (flag[0] == 'Y' || flag[0] == 'y');
    parsed.entries.push_back(std::move(entry));
  }
  return parsed;
}

std::vector<CatalogueEntry> ParseCatalogue(std::string_view text) {
  return ParseCatalogueText(text).entries;
}

std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries,
                            const std::vector<KeptLine>& keptLines) {
  size_t size = 0;
  // The 4 covers two separators, the flag letter and '\n'; the total only sizes the reservation.
  for (const CatalogueEntry& entry : entries) size += entry.name.size() + entry.htmlLine.size() + 4;
  for (const KeptLine& kept : keptLines) size += kept.text.size() + 1;
  std::string text;
  text.reserve(size);
  auto kept = keptLines.begin();
  auto writeKeptLines = [&](size_t entriesWritten) {
    // The shared iterator writes every kept line whose entriesBefore is at most the number of
    // entries written so far; one with entriesBefore 2 comes out just before entries[2].
    for (; kept != keptLines.end() && kept->entriesBefore <= entriesWritten; ++kept) {
      text += kept->text;
      text += '\n';
    }
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    writeKeptLines(i);
    const CatalogueEntry& entry = entries[i];
    text += entry.name;
    text += kSeparator;
    text += entry.htmlLine;
    text += kSeparator;
    text += entry.selected ? "Y\n" : "N\n";
  }
  // SIZE_MAX flushes every remaining kept line, including those that counted more entries than are
  // now left.
  writeKeptLines(SIZE_MAX);
  return text;
}

bool LoadCatalogue(Catalogue* catalogue, BoxHost& boxes) {
  std::string bytes;
  // On a failed read the caller's catalogue is left as it was.
  if (!comics::ReadWholeFile(kCatalogueFile, &bytes)) {
    boxes.ShowBox({BoxIcon::kError, "Error Message", kMissingFileText});
    return false;
  }
  CatalogueText parsed = ParseCatalogueText(comics::FromWindowsText(bytes));
  // The report comes before the merge, so its line numbers are those of the file as read.
  ReportKeptLines(parsed.keptLines, boxes);
  Catalogue loaded(std::move(parsed.entries), std::move(parsed.keptLines));
  MergeUpdateFile(&loaded, boxes);
  // The check runs after the merge, so an update can fill an empty catalogue without the box
  // appearing.
  if (loaded.EntryCount() == 0) ReportEmptyCatalogue(boxes);
  *catalogue = std::move(loaded);
  return true;
}

bool SaveCatalogue(const Catalogue& catalogue, BoxHost& boxes) {
  const comics::WriteResult result = comics::WriteFileSafely(
      kCatalogueFile,
      comics::ToWindowsText(FormatCatalogue(catalogue.entries(), catalogue.keptLines())));
  if (result.ok()) return true;
  // Open failures get the longer detail from WriteFailureDetail; other failures get strerror of
  // result.errnum.
  if (result.failure == comics::WriteFailure::kOpen) {
    boxes.ShowBox({BoxIcon::kError, "Error Message",
                   kCantOpenText + std::string("\n\n") +
                       comics::WriteFailureDetail(kCatalogueFile, result)});
  } else {
    boxes.ShowBox({BoxIcon::kError, "Error Message",
                   kCantWriteText + std::string(std::strerror(result.errnum))});
  }
  return false;
}

}  // namespace pikora
