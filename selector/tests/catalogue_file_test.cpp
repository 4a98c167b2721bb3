/*
 * Tests reading, writing, loading and saving of the Pikora.ini catalogue, whose lines are
 * "name|HTML line|flag". The pure functions ParseCatalogue, ParseCatalogueText and FormatCatalogue
 * are checked on strings. LoadCatalogue and SaveCatalogue are checked on real files: each such
 * test writes Pikora.ini by bare name while a ScopedTempDir lives, and a RecordingBoxes keeps
 * every message box so that its icon, title and text can be compared. Box texts that name the file
 * build the expected path from std::filesystem::current_path().
 */
#include "selector/core/catalogue_file.h"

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

// Reading these cases together: only the exact flags Y, y, Yes and yes select, so " Y" with a
// leading space does not. Text after the flag's bar is dropped. A line with no name, or with fewer
// than two bars, yields no entry and costs no neighbouring entry.
TEST(ParseCatalogueTest, Cases) {
  const std::string longField(5000, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::vector<CatalogueEntry> want;
  } cases[] = {
      {"empty file", "", {}},
      {"flags that select",
       "a|1|Y\nb|2|y\nc|3|Yes\nd|4|yes\n",
       {{"a", "1", true}, {"b", "2", true}, {"c", "3", true}, {"d", "4", true}}},
      {"flags that don't",
       "a|1|N\nb|2|n\nc|3|x\nd|4|\ne|5| Y\n",
       {{"a", "1", false},
        {"b", "2", false},
        {"c", "3", false},
        {"d", "4", false},
        {"e", "5", false}}},
      {"last line without line end", "a|1|Y\nb|2|N", {{"a", "1", true}, {"b", "2", false}}},
      {"one trailing empty line", "a|1|Y\n\n", {{"a", "1", true}}},
      {"a blank line touches no name", "a|1|Y\n\nb|2|Y\n", {{"a", "1", true}, {"b", "2", true}}},
      {"empty HTML line", "a||N\n", {{"a", "", false}}},
      {"a flag may hold more bars", "a|1|Y|x\n", {{"a", "1", true}}},
      {"long fields are read whole",
       longField + "|" + longField + "|Y\nb|2|N\n",
       {{longField, longField, true}, {"b", "2", false}}},
      {"a line starting with | is no entry",
       "a|1|Y\n|lost|Y\nb|2|N\n",
       {{"a", "1", true}, {"b", "2", false}}},
      {"only lines that are no entries", "|x|Y\n|y|N", {}},
      // A hand-edited line that lost its flag field must not take the next
      // line's name as its flag.
      {"a line without its flag field",
       "Forgot The Flag|<h3>x</h3>\nAfter Bad|<h3>After Bad</h3>|Y\n",
       {{"After Bad", "<h3>After Bad</h3>", true}}},
      {"a name alone at the end", "a|1|Y\nb", {{"a", "1", true}}},
  };
  // The case's |what| is streamed into the failure message so that a failing row can be found.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCatalogue(c.text), c.want) << c.what;
  }
}

TEST(FormatCatalogueTest, FlagsComeBackAsYOrN) {
  // Traced: "yes" becomes Y, "x" becomes N, and an empty flag becomes N. The empty HTML field of
  // "c" stays empty.
  EXPECT_EQ(FormatCatalogue(ParseCatalogue("a|1|yes\nb|2|x\nc||\n")), "a|1|Y\nb|2|N\nc||N\n");
}

// Lines that are no entries are written back where they stood, whatever the
// entries around them became.
TEST(FormatCatalogueTest, KeepsLinesThatAreNoEntries) {
  const std::string text = "\nForgot The Flag|<h3>x</h3>\na|1|Y\n|bar first|Y\n\nb|2|N\nlast";
  // Besides the entries, parsing keeps every line that is not an entry, so that it can be written
  // back.
  const CatalogueText parsed = ParseCatalogueText(text);
  const std::vector<KeptLine> kept = {{1, 0, ""},
                                      {2, 0, "Forgot The Flag|<h3>x</h3>"},
                                      {4, 1, "|bar first|Y"},
                                      {5, 1, ""},
                                      {7, 2, "last"}};
  EXPECT_EQ(parsed.keptLines, kept);
  // The output equals the input plus one "\n", because every written line is ended, including
  // "last".
  EXPECT_EQ(FormatCatalogue(parsed.entries, parsed.keptLines), text + "\n");
  // One entry fewer (a sort that dropped a duplicate): the last kept line
  // still comes after every entry.
  EXPECT_EQ(FormatCatalogue({{"a", "1", true}}, parsed.keptLines),
            "\nForgot The Flag|<h3>x</h3>\na|1|Y\n|bar first|Y\n\nlast\n");
}

// What Pikora wrote itself reads back to the same entries and the same text.
TEST(FormatCatalogueTest, RoundTrip) {
  // Fields holding a lone "\r", and bytes such as \xe9 and \xff that are not valid UTF-8, must
  // come back unchanged. A "\r" inside a field is therefore not taken as a line end.
  const std::vector<CatalogueEntry> entries = {
      {"Bear", "<img src=\"%BEAR%\">", true},
      {"\r", "", false},
      {"a\rb", "c\rd", true},
      {"caf\xe9", "\xff", false},
  };
  const std::string text = FormatCatalogue(entries);
  EXPECT_EQ(ParseCatalogue(text), entries);
  EXPECT_EQ(FormatCatalogue(ParseCatalogue(text)), text);
}

TEST(CatalogueFileTest, MissingFileShowsBoxAndWritesNothing) {
  ScopedTempDir dir;
  RecordingBoxes boxes;
  Catalogue catalogue;
  // With no Pikora.ini, loading fails after one error box, and the empty directory shows that no
  // file was created.
  EXPECT_FALSE(LoadCatalogue(&catalogue, boxes));
  const std::vector<Box> want = {
      {BoxIcon::kError, "Error Message",
       "There is no ini file - the file Pikora.ini should exist in the same directory as "
       "Pikora.exe but was not found."}};
  EXPECT_EQ(boxes.boxes, want);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CatalogueFileTest, LoadAndSaveKeepTheFileByteForByte) {
  ScopedTempDir dir;
  // This covers CRLF endings, an empty HTML field and a blank line. The blank line is not counted
  // among the 3 entries, yet it is saved back in its place.
  const std::string bytes = "Bear|<b>bear</b>|Y\r\nCat||N\r\n\r\nDog|<i>dog</i>|N\r\n";
  WriteBytes("Pikora.ini", bytes);
  RecordingBoxes boxes;
  Catalogue catalogue;
  ASSERT_TRUE(LoadCatalogue(&catalogue, boxes));
  EXPECT_EQ(catalogue.EntryCount(), 3);
  EXPECT_TRUE(SaveCatalogue(catalogue, boxes));
  EXPECT_EQ(ReadBytes("Pikora.ini"), bytes);
  EXPECT_TRUE(boxes.boxes.empty());
}

// A hand-edited line that is no entry costs no other entry: it is named in a
// box and saved back as it stands.
TEST(CatalogueFileTest, LinesThatAreNoEntriesAreNamedAndKept) {
  struct Case {
    std::string bytes;
    const char* box;
  } cases[] = {
      {"Forgot The Flag|<h3>Forgot</h3>\r\nAfter Bad|<h3>After Bad</h3>|Y\r\n",
       "Pikora.ini line 1 is not a strip entry (name|HTML line|Y or N).  It is kept in the "
       "file as it stands; mend it with a text editor."},
      {"a|1|Y\r\n|no name|N\r\n\r\nb|2|N\r\njust a name\r\n",
       "Pikora.ini lines 2, 5 are not strip entries (name|HTML line|Y or N).  They are kept "
       "in the file as they stand; mend them with a text editor."},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBytes("Pikora.ini", c.bytes);
    RecordingBoxes boxes;
    Catalogue catalogue;
    ASSERT_TRUE(LoadCatalogue(&catalogue, boxes));
    const std::vector<Box> want = {{BoxIcon::kError, "Error Message", c.box}};
    EXPECT_EQ(boxes.boxes, want);
    EXPECT_TRUE(SaveCatalogue(catalogue, boxes));
    EXPECT_EQ(ReadBytes("Pikora.ini"), c.bytes);
  }
}

TEST(CatalogueFileTest, SaveWritesCrLfAndEndsTheLastLine) {
  ScopedTempDir dir;
  // The last line has no line end and the flags are "yes" and "n". Saving ends every line with
  // CRLF and writes Y or N.
  WriteBytes("Pikora.ini", "a|1|yes\r\nb|2|n");
  RecordingBoxes boxes;
  Catalogue catalogue;
  ASSERT_TRUE(LoadCatalogue(&catalogue, boxes));
  SaveCatalogue(catalogue, boxes);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "a|1|Y\r\nb|2|N\r\n");
}

TEST(CatalogueFileTest, ReadOnlyFileIsKeptAndReported) {
  ScopedTempDir dir;
  WriteBytes("Pikora.ini", "a|1|Y\r\n");
  MakeReadOnly("Pikora.ini");
  RecordingBoxes boxes;
  // The catalogue saved here differs from the file, so the unchanged bytes prove that nothing was
  // written. The box adds the full path and the system's reason.
  EXPECT_FALSE(SaveCatalogue(Catalogue({{"b", "2", false}}), boxes));
  const std::vector<Box> want = {
      {BoxIcon::kError, "Error Message",
       "Can't open ini file to keep your changes!\n\n" +
           (std::filesystem::current_path() / "Pikora.ini").string() + ": Permission denied"}};
  EXPECT_EQ(boxes.boxes, want);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "a|1|Y\r\n");
}

// A catalogue of no entries gets a box that names the file, after the box
// for its lines that are none; an update that brings entries needs none.
TEST(CatalogueFileTest, EmptyCatalogueIsNamedInABox) {
  // In |boxesBefore|, a line that is not an entry gives one box and an update gives one box.
  // Blank-only text, as in "\r\n\r\n", gives neither.
  const struct {
    std::string catalogue;
    const char* update;  // null: no update.txt
    size_t boxesBefore;  // the kept lines' and the update's boxes
    bool empty;
  } cases[] = {
      {"", nullptr, 0, true},
      {"\r\n\r\n", nullptr, 0, true},
      {"just a name\r\n", nullptr, 1, true},
      {"", "New|<p>new</p>|Y\r\n", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catalogue + (c.update == nullptr ? "" : c.update));
    ScopedTempDir dir;
    WriteBytes("Pikora.ini", c.catalogue);
    if (c.update != nullptr) WriteBytes("update.txt", c.update);
    RecordingBoxes boxes;
    Catalogue catalogue;
    ASSERT_TRUE(LoadCatalogue(&catalogue, boxes));
    // The empty-catalogue box comes on top of the earlier boxes, so it is always the last box.
    ASSERT_EQ(boxes.boxes.size(), c.boxesBefore + (c.empty ? 1 : 0));
    // Cases that are not empty only check the box count.
    if (!c.empty) continue;
    const Box want = {BoxIcon::kError, "Error Message",
                      "No strip could be read from " +
                          (std::filesystem::current_path() / "Pikora.ini").string() +
                          ": the catalogue is empty, so there is nothing to choose from.  OK "
                          "will leave comic_in.htm as it is."};
    EXPECT_EQ(boxes.boxes.back(), want);
  }
}

}  // namespace
}  // namespace pikora
