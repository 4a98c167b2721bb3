#pragma once

// The catalogue file Pikora.ini, and update.txt, which has the same format:
// one entry a line, "name|HTML line|flag", CR LF on disk.

#include <string>
#include <string_view>
#include <vector>

#include "selector/core/box_host.h"
#include "selector/core/catalogue.h"

namespace pikora {

inline constexpr char kCatalogueFileName[] = "Pikora.ini";

// Reads entries from in-memory text (line ends as LF). The name and the HTML
// line each run up to the next "|", across line ends; the flag runs to the
// line end and selects the entry when it begins with "Y" or "y". Fields are
// read whole, whatever their length. A line that begins with "|" has no name
// and is skipped; reading goes on with the next line.
std::vector<CatalogueEntry> ParseCatalogue(std::string_view text);

// The in-memory text of |entries|, every one as "name|HTML line|Y" or "...|N"
// and a line end. ParseCatalogue() of the result gives |entries| back.
std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries);

// Loads Pikora.ini from the current directory and merges a waiting
// update.txt into it (see update_merge.h). When Pikora.ini can't be read,
// shows the error box, leaves |*catalogue| alone and returns false: the
// program must then end without showing a dialog or writing a file.
bool LoadCatalogue(Catalogue* catalogue, BoxHost& boxes);

// Replaces Pikora.ini with every entry of |catalogue| in catalogue order.
// On any failure the old file stays whole and a box says so.
void SaveCatalogue(const Catalogue& catalogue, BoxHost& boxes);

}  // namespace pikora
