/*
 * Tests ParseReleaseRecord's bounds and the reason it gives for each refusal. The data number runs
 * up to 2147483647, the int maximum, and uppercase hex is read as lowercase. ReleaseRecordText
 * writes "\n" ends whatever the text read had.
 */
#include "renovo/core/release_record.h"

#include <gtest/gtest.h>

namespace renovo {
namespace {

const std::string kHash(64, 'a');

TEST(ReleaseRecordTest, ReadsOnlyAWellFormedRecord) {
  ReleaseRecord record;
  // 2147483647 is the largest data number; 2147483648 is refused below.
  ASSERT_TRUE(ParseReleaseRecord("data 2147483647\r\ncomics.ini " + std::string(64, 'F') + "\r\n",
                                 &record));
  EXPECT_EQ(record, (ReleaseRecord{2147483647, std::string(64, 'f')}));
  // Written back with "\n" ends and lowercase hex, though read with "\r\n" and uppercase.
  EXPECT_EQ(ReleaseRecordText(record),
            "data 2147483647\ncomics.ini " + std::string(64, 'f') + "\n");

  struct Case {
    std::string text;
    const char* why;
  } errors[] = {
      {"data 2147483648\ncomics.ini " + kHash + "\n", "the data number is malformed"},
      {"data 99999999999999999999\ncomics.ini " + kHash + "\n", "the data number is malformed"},
      {"data -1\ncomics.ini " + kHash + "\n", "the data number is malformed"},
      {"data \ncomics.ini " + kHash + "\n", "the data number is malformed"},
      {"data 3\ncomics.ini " + std::string(63, 'a') + "g\n", "the SHA-256 is not 64 hex digits"},
      {"data 3\ncomics.ini " + std::string(64, ' ') + "\n", "the SHA-256 is not 64 hex digits"},
      {"data 3\ncomics.ini " + kHash + "0\n", "the SHA-256 is not 64 hex digits"},
      {"data 3", "it is not two lines"},
      {"version 3\ncomics.ini " + kHash + "\n",
       "its lines are not \"data N\" and \"comics.ini SHA-256\""},
  };
  // Every case is refused, and the three-argument form gives the reason, which must match exactly.
  for (const Case& c : errors) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(ParseReleaseRecord(c.text, &record, &why));
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace renovo
