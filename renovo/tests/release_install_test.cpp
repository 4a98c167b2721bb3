/*
 * Tests InstallRelease and FinishInterruptedInstall in a temporary current directory. Each file is
 * staged as "<name>.renovo-new" and then renamed over its target in the order of the list. An
 * install stopped between renames is completed at the next start, while one that fails while
 * staging leaves the old release as it was. Every test checks the exact listing, so stray staged
 * copies fail it, and Pikora.ini, the user's file, is never touched.
 */
#include "renovo/core/release_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/temp_dir.h"

namespace renovo {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// update.txt is not in the old release, so an install both replaces files and creates one.
const std::vector<InstallFile> kRelease = {
    {"comics.ini", "new rules\r\n"},     {"update.txt", "new catalogue\r\n"},
    {"ReadMe.txt", "new guide\r\n"},     {"version.txt", "program1.\r\ndata2.\r\nupdater1.\r\n"},
    {"renovo.txt", "new record\r\n"},
};

void WriteOldRelease() {
  WriteBytes("comics.ini", "old rules\r\n");
  WriteBytes("ReadMe.txt", "old guide\r\n");
  WriteBytes("version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  WriteBytes("renovo.txt", "old record\r\n");
  WriteBytes("Pikora.ini", "the user's catalogue\r\n");
}

// The exact set of names in the current directory, the test's temporary one. Hidden files and
// staged copies appear too.
std::set<std::string> Listing() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void ExpectNewRelease() {
  for (const InstallFile& file : kRelease) EXPECT_EQ(ReadBytes(file.target), file.bytes);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "the user's catalogue\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"comics.ini", "update.txt", "ReadMe.txt",
                                              "version.txt", "renovo.txt", "Pikora.ini"}));
}

TEST(ReleaseInstallTest, ReplacesEveryFileAndLeavesNothingElse) {
  comics::testing::ScopedTempDir dir;
  WriteOldRelease();
  std::string error;
  ASSERT_TRUE(InstallRelease(kRelease, &error)) << error;
  ExpectNewRelease();
  // After a complete install, nothing is left for the next start to finish.
  EXPECT_EQ(FinishInterruptedInstall(&error), Recovery::kNothing);
}

// A rename refused midway stands for a kill at that point: the next start
// completes the release.
TEST(ReleaseInstallTest, InstallStoppedAfterAnyRenameIsCompletedAtTheNextStart) {
  // A directory holding each target's name in turn makes that rename fail, standing in for a kill
  // just before it. Targets earlier in the list must already hold the new bytes.
  for (size_t stop = 0; stop < kRelease.size(); ++stop) {
    SCOPED_TRACE(kRelease[stop].target);
    comics::testing::ScopedTempDir dir;
    WriteOldRelease();
    // A file can't be renamed over a non-empty directory, so the rename of this target fails.
    std::filesystem::remove(kRelease[stop].target);
    std::filesystem::create_directories(kRelease[stop].target + "/in the way");
    std::string error;
    bool unfinished = false;
    EXPECT_FALSE(InstallRelease(kRelease, &error, &unfinished));
    EXPECT_TRUE(unfinished);
    EXPECT_NE(error.find("can't replace " + kRelease[stop].target), std::string::npos) << error;
    for (size_t i = 0; i < stop; ++i) EXPECT_EQ(ReadBytes(kRelease[i].target), kRelease[i].bytes);
    // Recovery fails as long as the directory stays, and it succeeds once the directory is
    // removed. The directory is then gone, so the final listing shows no staged copy left behind.
    EXPECT_EQ(FinishInterruptedInstall(&error), Recovery::kFailed);  // still in the way

    std::filesystem::remove_all(kRelease[stop].target);
    EXPECT_EQ(FinishInterruptedInstall(&error), Recovery::kFinished) << error;
    ExpectNewRelease();
  }
}

// Staging fails before any rename, so the install counts as not unfinished and the old files stay.
TEST(ReleaseInstallTest, FailedStagingChangesNothingAndLeavesNothing) {
  comics::testing::ScopedTempDir dir;
  WriteOldRelease();
  // The staged copy of ReadMe.txt can't be created: a directory holds its name.
  std::filesystem::create_directories("ReadMe.txt.renovo-new/in the way");
  std::string error;
  // It starts as true to show that InstallRelease writes false.
  bool unfinished = true;
  EXPECT_FALSE(InstallRelease(kRelease, &error, &unfinished));
  EXPECT_FALSE(unfinished);
  EXPECT_NE(error.find("can't write ReadMe.txt.renovo-new"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes("comics.ini"), "old rules\r\n");
  EXPECT_EQ(ReadBytes("renovo.txt"), "old record\r\n");
  // Once the blocking directory is removed, nothing else may remain: no staged copies of the other
  // files and no update.txt.
  std::filesystem::remove_all("ReadMe.txt.renovo-new");
  EXPECT_EQ(Listing(), (std::set<std::string>{"comics.ini", "ReadMe.txt", "version.txt",
                                              "renovo.txt", "Pikora.ini"}));
}

TEST(ReleaseInstallTest, WritesOnlyItsOwnFiles) {
  comics::testing::ScopedTempDir dir;
  // Each name outside the release's own files is refused before anything is written, even with a
  // valid comics.ini listed first, so the directory stays empty.
  for (const std::string target : {"../comics.ini", "Pikora.ini", "comic_in.htm", "/tmp/x"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(IsInstallTarget(target));
    std::string error;
    EXPECT_FALSE(InstallRelease({{"comics.ini", "x"}, {target, "x"}}, &error));
    EXPECT_EQ(error, "refusing to write " + target);
    EXPECT_TRUE(Listing().empty());
  }
}

}  // namespace
}  // namespace renovo
