/*
 * Tests Pager, which shows a Catalogue page by page on a row of 30 toggle buttons and keeps the
 * Previous and Next buttons in step with the page. A toggle reaches its entry only when the page's
 * checks are stored, by Next, Sort or StorePageChecks; SelectAll and UnselectAll set every entry
 * at once. Slots past the last entry are blank, and their checks never reach an entry. Sort stores
 * first, then sorts, and stays on the current page unless the count has shrunk below it.
 */
#include "selector/core/pager.h"

#include <gtest/gtest.h>

#include <array>

namespace pikora {
namespace {

// The dialog's buttons as plain state.
class FakeButtonRow final : public ButtonRow {
 public:
  void SetText(int slot, const std::string& name) override { texts.at(slot) = name; }
  void SetChecked(int slot, bool on) override { checked.at(slot) = on; }
  bool IsChecked(int slot) const override { return checked.at(slot); }
  void EnableNext(bool enabled) override { nextEnabled = enabled; }
  void EnablePrevious(bool enabled) override { previousEnabled = enabled; }

  std::array<std::string, kPageSize> texts;
  std::array<bool, kPageSize> checked{};
  // These starting values copy the dialog's, so a test shows whether SetUp itself turns Next off
  // for a single page.
  bool nextEnabled = true;       // as the dialog starts
  bool previousEnabled = false;  // as the dialog starts
};

std::string NameOf(int i) {
  const std::string digits = std::to_string(i);
  // Pads to three digits so that byte order matches number order: 7 gives "Strip 007" and 30 gives
  // "Strip 030".
  return "Strip " + std::string(3 - digits.size(), '0') + digits;
}

// Entries "Strip 000" onward, each selected when |selected(i)| says so.
Catalogue MakeCatalogue(
    int count, bool (*selected)(int) = [](int) { return false; }) {
  std::vector<CatalogueEntry> entries;
  for (int i = 0; i < count; ++i)
    entries.push_back({NameOf(i), "<" + NameOf(i) + ">", selected(i)});
  return Catalogue(std::move(entries));
}

class PagerTest : public ::testing::Test {
 protected:
  // Assigning replaces the catalogue the pager was built over, so SetUp must follow to show page 0
  // of the new entries.
  void SetUpWith(int count) {
    catalogue_ = MakeCatalogue(count);
    pager_.SetUp();
  }
  int BlankSlots() const {
    int blank = 0;
    for (const std::string& text : row_.texts) blank += text.empty();
    return blank;
  }

  Catalogue catalogue_;
  FakeButtonRow row_;
  Pager pager_{catalogue_, row_};
};

TEST_F(PagerTest, PagingButtonsFollowTheCount) {
  struct Case {
    int count;
    bool nextAtStart;
    int blankOnLastPage;
  } cases[] = {{0, false, 30}, {1, false, 29}, {30, false, 0}, {31, true, 29}, {60, true, 0}};
  for (const Case& c : cases) {
    SetUpWith(c.count);
    EXPECT_FALSE(row_.previousEnabled) << c.count;
    EXPECT_EQ(row_.nextEnabled, c.nextAtStart) << c.count;
    while (row_.nextEnabled) pager_.Next();
    EXPECT_EQ(pager_.page(), c.count > 30 ? 1 : 0) << c.count;
    EXPECT_EQ(BlankSlots(), c.blankOnLastPage) << c.count;
    EXPECT_EQ(row_.previousEnabled, pager_.page() > 0) << c.count;
  }
}

TEST_F(PagerTest, ThirtyFirstEntryStandsAloneOnPageTwo) {
  SetUpWith(31);
  pager_.Next();
  EXPECT_EQ(row_.texts[0], NameOf(30));
  EXPECT_FALSE(row_.nextEnabled);
  EXPECT_TRUE(row_.previousEnabled);
  pager_.Previous();
  EXPECT_EQ(row_.texts[29], NameOf(29));
  EXPECT_TRUE(row_.nextEnabled);
  EXPECT_FALSE(row_.previousEnabled);
}

TEST_F(PagerTest, ShowPageShowsFlags) {
  catalogue_ = MakeCatalogue(3, [](int i) { return i == 1; });
  pager_.SetUp();
  EXPECT_EQ((std::array<bool, 3>{row_.checked[0], row_.checked[1], row_.checked[2]}),
            (std::array<bool, 3>{false, true, false}));
}

TEST_F(PagerTest, TogglesReachTheEntriesOnlyWhenStored) {
  SetUpWith(40);
  // Only the fake's check changes here. The entry stays unselected until Next stores the page.
  row_.checked[3] = true;
  EXPECT_FALSE(catalogue_.EntryAt(3)->selected);
  pager_.Next();
  EXPECT_TRUE(catalogue_.EntryAt(3)->selected);
  pager_.Previous();
  EXPECT_TRUE(row_.checked[3]);
}

TEST_F(PagerTest, ClickOnBlankButtonChangesNoEntry) {
  SetUpWith(31);
  pager_.Next();
  // With 31 entries page two holds one strip, so slot 5 is blank. Storing skips it, and showing
  // the page again clears it.
  row_.checked[5] = true;
  pager_.StorePageChecks();
  for (const CatalogueEntry& entry : catalogue_.entries()) EXPECT_FALSE(entry.selected);
  pager_.Previous();
  pager_.Next();
  EXPECT_FALSE(row_.checked[5]);
}

TEST_F(PagerTest, SelectAllPressesBlankButtonsAndSelectsEveryPage) {
  SetUpWith(35);
  pager_.Next();
  // On page two of 35, SelectAll checks all 30 slots, the 25 blank ones too. It selects the
  // entries of both pages without moving the page.
  pager_.SelectAll();
  for (bool on : row_.checked) EXPECT_TRUE(on);
  for (const CatalogueEntry& entry : catalogue_.entries()) EXPECT_TRUE(entry.selected);
  EXPECT_EQ(pager_.page(), 1);
  pager_.UnselectAll();
  for (bool on : row_.checked) EXPECT_FALSE(on);
  for (const CatalogueEntry& entry : catalogue_.entries()) EXPECT_FALSE(entry.selected);
}

TEST_F(PagerTest, SelectAllOnEmptyCatalogue) {
  SetUpWith(0);
  pager_.SelectAll();
  for (bool on : row_.checked) EXPECT_TRUE(on);
  EXPECT_EQ(catalogue_.EntryCount(), 0);
}

TEST_F(PagerTest, SortOnPageTwoKeepsThePageAndMovesToggles) {
  // Names in reverse order, so sorting turns the catalogue round.
  std::vector<CatalogueEntry> entries;
  // Reversed, index 30 holds "Strip 029", which page two shows first. After sorting, that name
  // sits at index 29 on page one.
  for (int i = 59; i >= 0; --i) entries.push_back({NameOf(i), "", false});
  catalogue_ = Catalogue(entries);
  pager_.SetUp();
  pager_.Next();
  ASSERT_EQ(row_.texts[0], NameOf(29));
  row_.checked[0] = true;  // toggled but not yet stored
  pager_.Sort();
  EXPECT_EQ(pager_.page(), 1);
  EXPECT_EQ(row_.texts[0], NameOf(30));
  EXPECT_TRUE(catalogue_.EntryAt(29)->selected);
  EXPECT_EQ(catalogue_.EntryAt(29)->name, NameOf(29));
  EXPECT_FALSE(row_.nextEnabled);
  EXPECT_TRUE(row_.previousEnabled);
}

TEST_F(PagerTest, SortThatLowersTheCountFollowsIt) {
  // 31 entries, two of one name: the sort leaves 30, a single page.
  catalogue_ = MakeCatalogue(31);
  // Renaming the last entry duplicates "Strip 000", so the sort drops it and page two no longer
  // exists; the pager falls back to page 0.
  catalogue_.EntryAt(30)->name = NameOf(0);
  pager_.SetUp();
  pager_.Next();
  pager_.Sort();
  EXPECT_EQ(pager_.entryCount(), 30);
  EXPECT_EQ(pager_.page(), 0);
  EXPECT_EQ(row_.texts[29], NameOf(29));
  EXPECT_FALSE(row_.nextEnabled);
  EXPECT_FALSE(row_.previousEnabled);
  pager_.SelectAll();
  pager_.StorePageChecks();
  EXPECT_EQ(catalogue_.EntryCount(), 30);
}

}  // namespace
}  // namespace pikora
