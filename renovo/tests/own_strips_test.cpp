/*
 * Tests CarryOwnStrips, which builds the new update catalogue and the record of names that
 * releases have offered. The update is the release text, given a "\r\n" end if its last line lacks
 * one, followed by the user's entries whose names neither the release nor the record holds. Only
 * the first entry of a name counts, and lines without fields are dropped. The new record is the
 * old record's names followed by the release's, each once, written with "\r\n".
 */
#include "renovo/core/own_strips.h"

#include <gtest/gtest.h>

namespace renovo {
namespace {

TEST(OwnStripsTest, AddsTheUsersOwnEntriesAndRecordsWhatReleasesOffered) {
  // The release drops Beta and adds Gamma; Alpha's entry changes, and the release's Alpha is the
  // one kept.
  const std::string release = "Alpha|<p>alpha 2</p>|Y\r\nGamma|<p>gamma</p>|Y\r\n";
  // Beta was offered once and is retired now; Mine and Theirs are the user's.
  const std::string catalogue =
      "Alpha|<p>alpha</p>|N\r\nBeta|<p>beta</p>|Y\r\nMine|<p>MYID</p>|N\r\nno entry\r\n"
      "Theirs|<p>THEIRID</p>|Y\r\nMine|<p>again</p>|Y\r\n";
  // Beta shows why the record matters: named in it, Beta counts as retired and is dropped; with no
  // record, it is kept as the user's own.
  struct Case {
    const char* name;
    std::string release;
    const char* offered;  // nullptr: no record
    std::string update, recorded;
    std::vector<std::string> own;
  } cases[] = {
      {"with a record",
       release,
       "Alpha\r\nBeta\r\n",
       release + "Mine|<p>MYID</p>|N\r\nTheirs|<p>THEIRID</p>|Y\r\n",
       "Alpha\r\nBeta\r\nGamma\r\n",
       {"Mine", "Theirs"}},
      {"without a record nothing is lost",
       release,
       nullptr,
       release + "Beta|<p>beta</p>|Y\r\nMine|<p>MYID</p>|N\r\nTheirs|<p>THEIRID</p>|Y\r\n",
       "Alpha\r\nGamma\r\n",
       {"Beta", "Mine", "Theirs"}},
      {"a release whose last line has no end",
       "Alpha|<p>alpha 2</p>|Y",
       "Alpha\nBeta\n\nAlpha\n",
       "Alpha|<p>alpha 2</p>|Y\r\nMine|<p>MYID</p>|N\r\nTheirs|<p>THEIRID</p>|Y\r\n",
       "Alpha\r\nBeta\r\n",
       {"Mine", "Theirs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // |offered| is passed only when the case has a record, so "no record" (nullptr) stays distinct
    // from an empty one.
    const std::string offered = c.offered == nullptr ? "" : c.offered;
    const CarriedCatalogue carried =
        CarryOwnStrips(c.release, catalogue, c.offered == nullptr ? nullptr : &offered);
    EXPECT_EQ(carried.update, c.update);
    EXPECT_EQ(carried.offered, c.recorded);
    EXPECT_EQ(carried.ownNames, c.own);
  }
}

}  // namespace
}  // namespace renovo
