#include "selector/core/catalogue_file.h"

#include <gtest/gtest.h>

#include "recording_boxes.h"
#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::MakeReadOnly;
using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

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
      {"one trailing empty line", "a|1|Y\n\n", {{"a", "1", true}, {"\n", "", false}}},
      {"blank line joins the next name",
       "a|1|Y\n\nb|2|Y\n",
       {{"a", "1", true}, {"\nb", "2", true}}},
      {"fields run across line ends", "a\nb|<p>\n</p>|Y\n", {{"a\nb", "<p>\n</p>", true}}},
      {"empty HTML line", "a||N\n", {{"a", "", false}}},
      {"long fields are read whole",
       longField + "|" + longField + "|Y\nb|2|N\n",
       {{longField, longField, true}, {"b", "2", false}}},
      {"a line starting with | is skipped",
       "a|1|Y\n|lost|Y\nb|2|N\n",
       {{"a", "1", true}, {"b", "2", false}}},
      {"only skipped lines", "|x|Y\n|y|N", {}},
      {"name without separators at the end", "a|1|Y\nb", {{"a", "1", true}, {"b", "", false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCatalogue(c.text), c.want) << c.what;
  }
}

TEST(FormatCatalogueTest, FlagsComeBackAsYOrN) {
  EXPECT_EQ(FormatCatalogue(ParseCatalogue("a|1|yes\nb|2|x\nc||\n\n")),
            "a|1|Y\nb|2|N\nc||N\n\n||N\n");
}

// What Pikora wrote itself reads back to the same entries and the same text.
TEST(FormatCatalogueTest, RoundTrip) {
  const std::vector<CatalogueEntry> entries = {
      {"Bear", "<img src=\"%BEAR%\">", true},
      {"\n", "", false},
      {"two\nlines", "a\r\nb", true},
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
  const std::string bytes = "Bear|<b>bear</b>|Y\r\nCat||N\r\n\r\n||N\r\n";
  WriteBytes("Pikora.ini", bytes);
  RecordingBoxes boxes;
  Catalogue catalogue;
  ASSERT_TRUE(LoadCatalogue(&catalogue, boxes));
  EXPECT_EQ(catalogue.EntryCount(), 3);
  SaveCatalogue(catalogue, boxes);
  EXPECT_EQ(ReadBytes("Pikora.ini"), bytes);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CatalogueFileTest, SaveWritesCrLfAndEndsTheLastLine) {
  ScopedTempDir dir;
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
  SaveCatalogue(Catalogue({{"b", "2", false}}), boxes);
  const std::vector<Box> want = {
      {BoxIcon::kError, "Error Message", "Can't open ini file to keep your changes!"}};
  EXPECT_EQ(boxes.boxes, want);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "a|1|Y\r\n");
}

}  // namespace
}  // namespace pikora
