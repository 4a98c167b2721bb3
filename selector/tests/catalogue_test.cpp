/*
 * Tests Catalogue's sorting and lookup. SortAlphabetically compares names as unsigned bytes, so
 * blanks, digits and capitals come before small letters, and a byte above 0x7F sorts last. A name
 * sorts before any longer name it begins. Of entries sharing a name only the first survives, and
 * EntryAt answers only for indexes inside the count.
 */
#include "selector/core/catalogue.h"

#include <gtest/gtest.h>

namespace pikora {
namespace {

std::vector<CatalogueEntry> Named(std::initializer_list<const char*> names) {
  std::vector<CatalogueEntry> entries;
  // Only names matter here: each entry gets an empty line and no flag, so the equality checks
  // compare order alone.
  for (const char* name : names) entries.push_back({name, "", false});
  return entries;
}

TEST(SortAlphabeticallyTest, OrdersNamesAsUnsignedBytes) {
  struct Case {
    const char* what;
    std::vector<CatalogueEntry> entries;
    std::vector<CatalogueEntry> want;
  } cases[] = {
      {"empty", {}, {}},
      {"one", Named({"x"}), Named({"x"})},
      {"capitals before small letters", Named({"b", "B", "a", "A"}), Named({"A", "B", "a", "b"})},
      {"a prefix first", Named({"Bear Cub", "Bear"}), Named({"Bear", "Bear Cub"})},
      {"blank, digit, capital, small, accented",
       Named({"\xe9t\xe9", "zoo", "Zebra", "9 Chickweed", " Space"}),
       Named({" Space", "9 Chickweed", "Zebra", "zoo", "\xe9t\xe9"})},
      {"already sorted", Named({"A", "B", "C"}), Named({"A", "B", "C"})},
  };
  for (Case& c : cases) {
    Catalogue catalogue(c.entries);
    catalogue.SortAlphabetically();
    EXPECT_EQ(catalogue.entries(), c.want) << c.what;
  }
}

TEST(SortAlphabeticallyTest, FirstOfEqualNamesStaysWithItsLineAndFlag) {
  Catalogue catalogue({{"Bear", "first", true},
                       {"Ant", "a", true},
                       {"Bear", "second", false},
                       {"Bear", "3", true}});
  catalogue.SortAlphabetically();
  // The later two "Bear" entries are dropped, not merged. The first keeps its line and its flag,
  // and the count falls from 4 to 2.
  const std::vector<CatalogueEntry> want = {{"Ant", "a", true}, {"Bear", "first", true}};
  EXPECT_EQ(catalogue.entries(), want);
  EXPECT_EQ(catalogue.EntryCount(), 2);
}

TEST(CatalogueTest, EntryAtOnlyWithinTheCount) {
  Catalogue catalogue(Named({"A", "B"}));
  EXPECT_EQ(catalogue.EntryAt(1)->name, "B");
  EXPECT_EQ(catalogue.EntryAt(2), nullptr);
  EXPECT_EQ(catalogue.EntryAt(-1), nullptr);
}

}  // namespace
}  // namespace pikora
