// The sample data carries Renovo's record of the release it is, so that the
// first update of a new comics directory knows its comics.ini as shipped.

#include <gtest/gtest.h>

#include "reader/core/version_text.h"
#include "renovo/core/release_record.h"
#include "renovo/core/sha256.h"
#include "tests/temp_dir.h"

namespace renovo {
namespace {

TEST(ShippedRecordTest, NamesTheSampleDataAsItIs) {
  const std::string data = COMICS_SOURCE_DIR "/data/";
  ReleaseRecord record;
  ASSERT_TRUE(ParseReleaseRecord(comics::testing::ReadBytes(data + "renovo.txt"), &record));
  EXPECT_EQ(record.comicsIniSha256, Sha256Hex(comics::testing::ReadBytes(data + "comics.ini")))
      << "data/comics.ini changed: write its SHA-256 into data/renovo.txt";
  EXPECT_EQ(record.data,
            funnex::ReadVersionText(comics::testing::ReadBytes(data + "version.txt")).data);
}

}  // namespace
}  // namespace renovo
