/*
 * Checks how the template page is built from a catalogue and written to comic_in.htm.
 * TemplatePageText gives the header, the credit line, then the HTML line of each selected entry
 * whose index is below the entry count, in catalogue order, then a closing line, all ending in \n.
 * WriteTemplatePage puts that text in the file with CRLF endings. It reports a file it can't open
 * in a box owned by the dialog, and leaves the file alone for an empty catalogue.
 */
#include "selector/core/template_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "recording_boxes.h"
#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::MakeReadOnly;
using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

// The header already carries the blank line that follows it, so every page opens with two lines
// before the credit.
const char kHeader[] = "<html><head><title>Comics</title></head><body>\n\n";
const char kCredit[] =
    "Comic program by <a href=\"mailto:comics@example.org\">The Comics Team.</a>  Please refer "
    "to the <a href = \"ReadMe.txt\">ReadMe</a> file for directions on sending me comic "
    "requests.";

TEST(TemplatePageTest, Cases) {
  // Every expected page starts with this head. With nothing selected the page is six lines:
  // header, blank, credit, blank, closing tag, blank.
  const std::string head = std::string(kHeader) + kCredit + "\n\n";
  struct Case {
    const char* what;
    std::vector<CatalogueEntry> entries;
    int entryCount;
    std::string want;
  } cases[] = {
      {"nothing selected: six lines", {{"A", "<a>", false}}, 1, head + "</body></html>\n\n"},
      {"selected lines in catalogue order",
       {{"B", "<b>", true}, {"X", "<x>", false}, {"A", "<a>", true}},
       3,
       head + "<b>\n<a>\n</body></html>\n\n"},
      {"an empty HTML line", {{"A", "", true}}, 1, head + "\n</body></html>\n\n"},
      {"only entries below the count",
       {{"A", "<a>", true}, {"B", "<b>", true}},
       1,
       head + "<a>\n</body></html>\n\n"},
      {"a count beyond the entries", {{"A", "<a>", true}}, 5, head + "<a>\n</body></html>\n\n"},
  };
  // An empty HTML line still yields its own empty line. A count of 5 over one entry reads just
  // that entry, and a count of 1 drops the selected second entry.
  for (const Case& c : cases) {
    EXPECT_EQ(TemplatePageText(Catalogue(c.entries), c.entryCount), c.want) << c.what;
  }
}

// The reader takes lines of at most 499 characters; catalogue fields are
// kept to 399.
TEST(TemplatePageTest, CreditLineFitsAField) {
  EXPECT_EQ(CreditLine(), kCredit);
  EXPECT_LE(CreditLine().size(), 399u);
}

TEST(TemplatePageTest, WriteReplacesThePageWithCrLf) {
  ScopedTempDir dir;
  // The old page is far longer than the new one, so any byte left past the new text would show in
  // the comparison below.
  WriteBytes("comic_in.htm", std::string(10000, 'o'));
  RecordingBoxes boxes;
  WriteTemplatePage(Catalogue({{"A", "<a>", true}}), 1, boxes);
  EXPECT_EQ(ReadBytes("comic_in.htm"), "<html><head><title>Comics</title></head><body>\r\n\r\n" +
                                           std::string(kCredit) +
                                           "\r\n\r\n<a>\r\n</body></html>\r\n\r\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(TemplatePageTest, ReadOnlyPageStaysAndIsReportedOverTheDialog) {
  ScopedTempDir dir;
  WriteBytes("comic_in.htm", "old");
  MakeReadOnly("comic_in.htm");
  RecordingBoxes boxes;
  WriteTemplatePage(Catalogue({{"A", "<a>", true}}), 1, boxes);
  // One box, captioned Error, owned by the dialog, naming the absolute path and the system's
  // reason. The old bytes stay.
  const std::vector<Box> want = {
      {BoxIcon::kNone, "Error",
       "Can't open HTML output file\n\n" +
           (std::filesystem::current_path() / "comic_in.htm").string() + ": Permission denied",
       BoxOwner::kDialog}};
  EXPECT_EQ(boxes.boxes, want);
  EXPECT_EQ(ReadBytes("comic_in.htm"), "old");
}

// A catalogue that holds no entry keeps the page of the user's last choice.
TEST(TemplatePageTest, EmptyCatalogueLeavesThePage) {
  ScopedTempDir dir;
  WriteBytes("comic_in.htm", "nine strips");
  RecordingBoxes boxes;
  // Writing nothing still counts as success here.
  EXPECT_TRUE(WriteTemplatePage(Catalogue(), 0, boxes));
  EXPECT_EQ(ReadBytes("comic_in.htm"), "nine strips");
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace pikora
