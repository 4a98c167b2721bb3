/*
 * Checks how an update list merges into the catalogue and how update.txt is taken up. MergeUpdate
 * keeps known strips in catalogue order, with the update's HTML line and their own selection. It
 * drops strips the update leaves out, and appends new strips in update order with the update's
 * selection. MergeUpdateFile reads update.txt, merges it, deletes the file and tells the user in
 * an information box; LoadCatalogue merges a waiting update.txt as it loads.
 */
#include "selector/core/update_merge.h"

#include <gtest/gtest.h>

#include "recording_boxes.h"
#include "selector/core/catalogue_file.h"
#include "tests/temp_dir.h"

namespace pikora {
namespace {

using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

// Names match exactly, so case and trailing blanks make a different strip. A name repeated in the
// update becomes one entry at its first place, taking the last HTML line; for a new strip it takes
// the first occurrence's selection. A name held twice in the catalogue changes only its first
// entry, and the second stays as it was.
TEST(MergeUpdateTest, Cases) {
  struct Case {
    const char* what;
    std::vector<CatalogueEntry> catalogue;
    std::vector<CatalogueEntry> update;
    std::vector<CatalogueEntry> want;
  } cases[] = {
      {"changed, added and removed strips",
       {{"Alpha", "a", false}, {"Beta", "b", true}, {"Gamma", "g", false}},
       {{"Gamma", "g2", true}, {"Beta", "b2", false}, {"Delta", "d", true}},
       {{"Beta", "b2", true}, {"Gamma", "g2", false}, {"Delta", "d", true}}},
      {"names differ in case",
       {{"Bear", "1", true}},
       {{"bear", "2", false}},
       {{"bear", "2", false}}},
      {"names differ in a trailing blank",
       {{"Bear", "1", true}},
       {{"Bear ", "2", true}},
       {{"Bear ", "2", true}}},
      {"a known strip named twice",
       {{"Bear", "1", true}},
       {{"Bear", "2", false}, {"Bear", "3", false}},
       {{"Bear", "3", true}}},
      {"a new strip named twice",
       {},
       {{"Cat", "1", true}, {"Dog", "d", false}, {"Cat", "2", false}},
       {{"Cat", "2", true}, {"Dog", "d", false}}},
      {"a selected strip left out is removed",
       {{"A", "1", true}, {"B", "2", true}},
       {{"B", "2", false}},
       {{"B", "2", true}}},
      {"a name the catalogue holds twice: the first takes the change",
       {{"A", "1", false}, {"A", "2", true}},
       {{"A", "3", true}},
       {{"A", "3", false}, {"A", "2", true}}},
      {"the same list again changes nothing",
       {{"A", "1", true}, {"B", "2", false}},
       {{"A", "1", false}, {"B", "2", true}},
       {{"A", "1", true}, {"B", "2", false}}},
  };
  // The update's Y or N never reaches a known strip, which is why merging the same list again
  // changes nothing.
  for (Case& c : cases) {
    MergeUpdate(&c.catalogue, c.update);
    EXPECT_EQ(c.catalogue, c.want) << c.what;
  }
}

class MergeUpdateFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
  RecordingBoxes boxes_;
  // Beta starts selected and Alpha does not.
  Catalogue catalogue_{{{"Alpha", "a", false}, {"Beta", "b", true}}};
};

TEST_F(MergeUpdateFileTest, MergesDeletesAndTellsTheUser) {
  // Beta is known, so its N is ignored and it stays selected. Delta is new and keeps its Y. Alpha
  // is absent and is removed, leaving two entries.
  WriteBytes("update.txt", "Beta|b2|N\r\nDelta|d|Y\r\n");
  MergeUpdateFile(&catalogue_, boxes_);
  const std::vector<CatalogueEntry> want = {{"Beta", "b2", true}, {"Delta", "d", true}};
  EXPECT_EQ(catalogue_.entries(), want);
  EXPECT_EQ(catalogue_.EntryCount(), 2);
  EXPECT_FALSE(std::filesystem::exists("update.txt"));
  const std::vector<Box> boxes = {
      {BoxIcon::kInformation, "Success Message", "Merged updates into Pikora.ini."}};
  EXPECT_EQ(boxes_.boxes, boxes);
}

TEST_F(MergeUpdateFileTest, NoUpdateFileChangesNothing) {
  const std::vector<CatalogueEntry> before = catalogue_.entries();
  MergeUpdateFile(&catalogue_, boxes_);
  EXPECT_EQ(catalogue_.entries(), before);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MergeUpdateFileTest, UpdateWithoutEntriesIsRefused) {
  // An empty file and a file whose lines all have empty names both count as holding no entries.
  // The catalogue and update.txt stay as they were, and a single error box reports it.
  for (const char* bytes : {"", "|not|Y\r\n|a strip|N\r\n"}) {
    // A fresh recorder for each input, so each run's single box is counted alone.
    RecordingBoxes boxes;
    const std::vector<CatalogueEntry> before = catalogue_.entries();
    WriteBytes("update.txt", bytes);
    MergeUpdateFile(&catalogue_, boxes);
    EXPECT_EQ(catalogue_.entries(), before) << bytes;
    EXPECT_EQ(ReadBytes("update.txt"), bytes);
    ASSERT_EQ(boxes.boxes.size(), 1u) << bytes;
    EXPECT_EQ(boxes.boxes[0].caption, "Error Message");
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::kError);
  }
}

// The update reaches Pikora.ini through loading, with the merged entry count.
TEST_F(MergeUpdateFileTest, LoadMergesTheWaitingUpdate) {
  // Traced: Alpha goes, Beta keeps Y with b2, Gamma keeps N with g2, and Delta is appended with Y,
  // giving three entries in that order.
  WriteBytes("Pikora.ini", "Alpha|a|N\r\nBeta|b|Y\r\nGamma|g|N\r\n");
  WriteBytes("update.txt", "Gamma|g2|Y\r\nBeta|b2|N\r\nDelta|d|Y\r\n");
  Catalogue loaded;
  ASSERT_TRUE(LoadCatalogue(&loaded, boxes_));
  EXPECT_EQ(loaded.EntryCount(), 3);
  SaveCatalogue(loaded, boxes_);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "Beta|b2|Y\r\nGamma|g2|N\r\nDelta|d|Y\r\n");
}

}  // namespace
}  // namespace pikora
