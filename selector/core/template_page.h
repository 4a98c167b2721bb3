#pragma once

// The template page comic_in.htm, which the reader turns into the day's page:
// a header line, an empty line, the credit line, an empty line, the HTML
// line of every selected entry in catalogue order, "</body></html>" and an
// empty line.

#include <string>

#include "common/comics_files.h"
#include "selector/core/box_host.h"
#include "selector/core/catalogue.h"

namespace pikora {

using comics::kTemplatePage;
inline constexpr char kAuthorName[] = "The Comics Team";
inline constexpr char kAuthorEmail[] = "comics@example.org";

// The credit line: a mailto link to the author, then a pointer to ReadMe.txt.
std::string CreditLine();

// The page's in-memory text (LF line ends), from entries 0 to
// |entryCount| - 1 of |catalogue|; indexes beyond its entries are ignored.
std::string TemplatePageText(const Catalogue& catalogue, int entryCount);

// Replaces comic_in.htm with TemplatePageText(). When that fails, the old
// page stays whole, a box over the dialog says so, and the result is false.
// A catalogue of no entries writes nothing and gives true: a page of no
// strips made from it would throw the user's choice away (LoadCatalogue()
// has said so).
bool WriteTemplatePage(const Catalogue& catalogue, int entryCount, BoxHost& boxes);

}  // namespace pikora
