#pragma once

// The catalogue file Pikora.ini, and update.txt, which has the same format:
// one entry a line, "name|HTML line|flag", CR LF on disk.

#include <string>
#include <string_view>
#include <vector>

#include "common/comics_files.h"
#include "selector/core/box_host.h"
#include "selector/core/catalogue.h"

namespace pikora {

using comics::kCatalogueFile;

// A catalogue file as read: its entries, and the lines that are none.
struct CatalogueText {
  std::vector<CatalogueEntry> entries;
  std::vector<KeptLine> keptLines;
};

// Reads in-memory text (line ends as LF) line by line. A line is an entry
// when it holds a name, "|", the HTML line, "|" and the flag: the name and
// the HTML line run up to the next "|", the flag to the line end, and the
// entry is selected when the flag begins with "Y" or "y". Fields are read
// whole, whatever their length. Any other line (one without two "|", one
// that begins with "|", an empty one) is no entry; it is kept as it stands
// and never touches the lines around it.
CatalogueText ParseCatalogueText(std::string_view text);

// The entries of ParseCatalogueText(); the other lines are dropped.
std::vector<CatalogueEntry> ParseCatalogue(std::string_view text);

// The in-memory text of |entries|, every one as "name|HTML line|Y" or "...|N"
// and a line end, with each of |keptLines| written back as it stands after
// the same number of entries as in the file it came from (after the last
// entry when fewer are left). ParseCatalogueText() of the result gives both
// back, when the names and HTML lines hold no "|" or line end.
std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries,
                            const std::vector<KeptLine>& keptLines = {});

// Loads Pikora.ini from the current directory and merges a waiting
// update.txt into it (see update_merge.h). When Pikora.ini can't be read,
// shows the error box, leaves |*catalogue| alone and returns false: the
// program must then end without showing a dialog or writing a file. Lines
// that are no entries are kept, and one box names those that are not blank.
// A catalogue left without entries gets a box that says so and names the
// file.
bool LoadCatalogue(Catalogue* catalogue, BoxHost& boxes);

// Replaces Pikora.ini with every entry of |catalogue| in catalogue order.
// On any failure the old file stays whole, a box says so, and the result is
// false.
bool SaveCatalogue(const Catalogue& catalogue, BoxHost& boxes);

}  // namespace pikora
