// Pikora as a real process, started without a display.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;

TEST(PikoraProcessTest, WithoutDisplayExitsWithOneAndChangesNoFile) {
  ScopedTempDir dir;
  // The stderr file lies beside the temp dir, not in it, so the count at the end sees only the
  // three files written here.
  const auto err =
      std::filesystem::temp_directory_path() / (dir.path().filename().string() + ".err");
  WriteBytes("Pikora.ini", "a|1|y\nb|2|N");  // not in the form Pikora writes
  WriteBytes("update.txt", "c|3|Y\r\n");
  WriteBytes("comic_in.htm", "old page");
  // Both display variables are unset. The binary is expected to say "no display" on stderr and
  // exit 1, even though an offscreen platform is named.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen '" +
                              std::string(PIKORA_BINARY) + "' </dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadBytes(err).find("no display"), std::string::npos) << ReadBytes(err);
  std::filesystem::remove(err);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "a|1|y\nb|2|N");
  EXPECT_EQ(ReadBytes("update.txt"), "c|3|Y\r\n");
  EXPECT_EQ(ReadBytes("comic_in.htm"), "old page");
  // Three entries mean the run created no file, such as a new catalogue or page.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  EXPECT_EQ(files, 3);
}

}  // namespace
