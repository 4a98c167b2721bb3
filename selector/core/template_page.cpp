/*
 * Builds the text of comic_in.htm from the catalogue and writes it. TemplatePageText puts together
 * the header, the credit line and the HTML lines of the selected entries, with LF line ends.
 * WriteTemplatePage converts that text to Windows line ends, replaces the file through
 * WriteFileSafely, and shows an error box over the dialog when the write fails.
 */
#include "selector/core/template_page.h"

#include "common/text_file.h"

namespace pikora {

std::string CreditLine() {
  return std::string("Comic program by <a href=\"mailto:") + kAuthorEmail + "\">" + kAuthorName +
         ".</a>  Please refer to the <a href = \"ReadMe.txt\">ReadMe</a> file for directions on "
         "sending me comic requests.";
}

std::string TemplatePageText(const Catalogue& catalogue, int entryCount) {
  std::string page = "<html><head><title>Comics</title></head><body>\n\n";
  page += CreditLine();
  page += "\n\n";
  for (int i = 0; i < entryCount; ++i) {
    const CatalogueEntry* entry = catalogue.EntryAt(i);
    // EntryAt gives null past the catalogue's last entry, so an entryCount larger than the
    // catalogue stops the loop there.
    if (entry == nullptr) break;
    if (!entry->selected) continue;
    page += entry->htmlLine;
    page += '\n';
  }
  page += "</body></html>\n\n";
  return page;
}

bool WriteTemplatePage(const Catalogue& catalogue, int entryCount, BoxHost& boxes) {
  if (catalogue.EntryCount() == 0) return true;
  const std::string page = comics::ToWindowsText(TemplatePageText(catalogue, entryCount));
  const comics::WriteResult written = comics::WriteFileSafely(kTemplatePage, page);
  if (written.ok()) return true;
  boxes.ShowBox({BoxIcon::kNone, "Error",
                 "Can't open HTML output file\n\n" +
                     comics::WriteFailureDetail(kTemplatePage, written),
                 BoxOwner::kDialog});
  return false;
}

}  // namespace pikora
