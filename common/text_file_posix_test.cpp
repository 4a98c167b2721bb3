// WriteFileSafely's failure paths that only a POSIX system can bring about.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "common/text_file.h"
#include "tests/temp_dir.h"

namespace comics {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class WriteFileSafelyPosixTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
};

TEST_F(WriteFileSafelyPosixTest, FailedWriteIsReportedAndOldFileStaysWhole) {
  // A file size limit makes the write fail the way a full disk does.
  WriteBytes("Pikora.ini", "old contents\r\n");
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = previous;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteResult result = WriteFileSafely("Pikora.ini", std::string(1 << 20, 'x'));
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result.failure, WriteFailure::kWrite);
  EXPECT_NE(result.errnum, 0);
  EXPECT_EQ(ReadBytes("Pikora.ini"), "old contents\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);
}
}  // namespace
}  // namespace comics
