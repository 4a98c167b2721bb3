/*
 * Tests the line-end conversions, WriteFileSafely's replacing, refusing and clearing of
 * temporaries, and ReadWholeFile's failure cases. The tests use relative names, which must land in
 * the ScopedTempDir, because some of them count that directory's entries to prove that no
 * temporary was left behind.
 */
#include "common/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace comics {
namespace {

using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::WriteBytes;

TEST(WindowsTextTest, LineEndsConvertBothWays) {
  struct Case {
    std::string disk;
    std::string memory;
  } cases[] = {
      {"", ""},
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\nb", "a\nb"},        // a lone LF ends a line too
      {"a\rb\r\n", "a\rb\n"},  // a lone CR is data
      {"x\0y\r\n", "x\0y\n"},  // bytes are kept, NUL included
      {"\r\n\r\n", "\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromWindowsText(c.disk), c.memory) << c.disk;
  }
  EXPECT_EQ(ToWindowsText("a\nb\n\n"), "a\r\nb\r\n\r\n");
  // The string is built with an explicit length of 3, so the NUL survives; no LF means nothing
  // changes, and the high byte passes through untouched.
  EXPECT_EQ(ToWindowsText(std::string("\xe9\0z", 3)), std::string("\xe9\0z", 3));
}

class WriteFileSafelyTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(WriteFileSafelyTest, ReplacesLongerFileWholeAndLeavesNoTemporary) {
  WriteBytes("page.htm", std::string(1000, 'x'));
  // Ten bytes with an explicit length keep the NUL. The new contents are far shorter than the old
  // 1000 bytes, so any old bytes left behind would show in the comparison.
  std::string bytes("new\0page\r\n", 10);
  ASSERT_TRUE(WriteFileSafely("page.htm", bytes).ok());
  EXPECT_EQ(ReadBytes("page.htm"), bytes);
  // One entry is the target alone, with no temporary beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(WriteFileSafelyTest, ReadOnlyTargetIsCantOpenAndStaysAsItWas) {
  WriteBytes("Pikora.ini", "old\r\n");
  testing::MakeReadOnly("Pikora.ini");
  WriteResult result = WriteFileSafely("Pikora.ini", "new\r\n");
  // IsUnwritableTarget refuses the target before any temporary is made.
  EXPECT_EQ(result.failure, WriteFailure::kOpen);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "old\r\n");
}

TEST_F(WriteFileSafelyTest, DirectoryTargetOrMissingDirectoryIsCantOpen) {
  std::filesystem::create_directory("comic_out.htm");
  // The directory target is refused as unwritable; the missing directory fails only when its
  // temporary can't be created.
  EXPECT_EQ(WriteFileSafely("comic_out.htm", "x").failure, WriteFailure::kOpen);
  EXPECT_EQ(WriteFileSafely("no/such/dir/file", "x").failure, WriteFailure::kOpen);
}

TEST_F(WriteFileSafelyTest, ClearsTemporariesThatKilledWritesLeftBehind) {
  // 150 abandoned temporaries of this write's kind, and all a hundred of the
  // numbered kind, which once made every further save fail.
  std::vector<std::string> abandoned;
  for (unsigned long long n = 0; n < 150; ++n) {
    std::string suffix;
    // The base-36 digits of n*48271+1000003, lowest first, are padded with zeros once the value
    // runs out. For n=0, 1000003 fills four digits and "0000" follows. All values stay below 36^8,
    // so the 150 suffixes are distinct.
    for (unsigned long long rest = n * 48271 + 1000003; suffix.size() < 8; rest /= 36) {
      suffix.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36]);
    }
    abandoned.push_back("page.htm.tmp" + suffix);
  }
  // Names 0 to 99 are the older one- and two-digit form that IsTemporaryName still accepts.
  for (int i = 0; i < 100; ++i) abandoned.push_back("page.htm.tmp" + std::to_string(i));
  // Names that merely look alike belong to somebody else.
  const std::vector<std::string> others = {
      "page.htm.tmp",         "page.htm.tmp100",   "page.htm.tmpabcdefg",
      "page.htm.tmpABCDEFGH", "page.htm.tmp0.bak", "page.htm.tmpabcdefgh.keep",
      "xpage.htm.tmp1",       "page.html.tmp1",    "comics.ini.tmpabcdefgh",
  };
  WriteBytes("page.htm", "old\r\n");
  for (const std::string& name : abandoned) WriteBytes(name, "half a page");
  for (const std::string& name : others) WriteBytes(name, "kept");
  // This directory has a valid temporary name but must survive, because only regular files are
  // removed.
  std::filesystem::create_directory("page.htm.tmpzzzzzzzz");

  ASSERT_TRUE(WriteFileSafely("page.htm", "new\r\n").ok());
  EXPECT_EQ(ReadBytes("page.htm"), "new\r\n");
  for (const std::string& name : abandoned) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  // Each near-miss fails IsTemporaryName for one reason: no suffix, wrong length, upper case,
  // extra text, or another target's name.
  for (const std::string& name : others) EXPECT_EQ(ReadBytes(name), "kept") << name;
  EXPECT_TRUE(std::filesystem::is_directory("page.htm.tmpzzzzzzzz"));

  // The same holds for a target in another directory.
  std::filesystem::create_directory("archive");
  WriteBytes("archive/page.htm.tmp7", "half a page");
  // The clearing lists the target's own directory, split off by SplitPath, rather than the current
  // one.
  ASSERT_TRUE(WriteFileSafely("archive/page.htm", "archived\r\n").ok());
  EXPECT_FALSE(std::filesystem::exists("archive/page.htm.tmp7"));
  EXPECT_EQ(ReadBytes("archive/page.htm"), "archived\r\n");
}

TEST(ReadWholeFileTest, MissingFileIsFalseAndEmpty) {
  ScopedTempDir dir;
  std::string bytes = "stale";
  EXPECT_FALSE(ReadWholeFile("missing.txt", &bytes));
  // The stale contents are cleared even though the open fails.
  EXPECT_TRUE(bytes.empty());
  WriteBytes("present.txt", std::string("a\0b", 3));
  EXPECT_TRUE(ReadWholeFile("present.txt", &bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  // A directory in the file's place is no file, and no crash.
  std::filesystem::create_directory("folder");
  // Opening a directory can succeed, so the false return here comes from the failed read, and
  // bytes is cleared again.
  EXPECT_FALSE(ReadWholeFile("folder", &bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace comics
