// The sample data carries Renovo's record of the release it is, the copy of
// its comics.ini to merge the first release against, and the names its
// catalogue offers, so that the first update of a new comics directory knows
// what was shipped and what the user added.

#include <gtest/gtest.h>

#include "renovo/core/own_strips.h"
#include "renovo/core/release_record.h"
#include "tests/temp_dir.h"
#include "web/sha256.h"
#include "web/version_text.h"

namespace renovo {
namespace {

using funnex::Sha256Hex;

TEST(ShippedRecordTest, NamesTheSampleDataAsItIs) {
  const std::string data = COMICS_SOURCE_DIR "/data/";
  ReleaseRecord record;
  ASSERT_TRUE(ParseReleaseRecord(comics::testing::ReadBytes(data + "renovo.txt"), &record));
  EXPECT_EQ(record.comicsIniSha256, Sha256Hex(comics::testing::ReadBytes(data + "comics.ini")))
      << "data/comics.ini changed: write its SHA-256 into data/renovo.txt";
  EXPECT_EQ(record.data,
            funnex::ReadVersionText(comics::testing::ReadBytes(data + "version.txt")).data);
  EXPECT_EQ(comics::testing::ReadBytes(data + "comics.ini.release"),
            comics::testing::ReadBytes(data + "comics.ini"))
      << "data/comics.ini changed: copy it to data/comics.ini.release";
  EXPECT_EQ(comics::testing::ReadBytes(data + "strips_offered.txt"),
            CarryOwnStrips(comics::testing::ReadBytes(data + "Pikora.ini"), "", nullptr).offered)
      << "data/Pikora.ini names other strips: list them in data/strips_offered.txt";
}

}  // namespace
}  // namespace renovo
