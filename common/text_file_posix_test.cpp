// WriteFileSafely's failure paths that only a POSIX system can bring about.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "common/text_file.h"
#include "tests/temp_dir.h"

namespace comics {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// The temporaries of |target| in the current directory.
int CountTemporaries(const std::string& target) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    count += entry.path().filename().string().rfind(target + ".tmp", 0) == 0;
  }
  return count;
}

// Starts a process that saves |target| with |bytes| |times| times (for ever
// when |times| is 0) and exits with the number of failed saves.
pid_t StartSaving(const std::string& target, const std::string& bytes, int times) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int failures = 0;
  for (int i = 0; times == 0 || i < times; ++i) {
    failures += !WriteFileSafely(target, bytes).ok();
  }
  _exit(failures > 100 ? 100 : failures);
}

int ExitStatusOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

TEST_F(WriteFileSafelyPosixTest, KilledSavesLeaveTheFileWholeAndTheNextSaveClearsUp) {
  // Each round kills a process that saves one of two versions over and over,
  // at a random moment; the file must always be one version, whole.
  const std::string versions[] = {std::string(1 << 20, 'a'), std::string(3 << 19, 'b')};
  WriteBytes("Pikora.ini", versions[0]);
  std::mt19937 random(std::random_device{}());
  int roundsLeavingTemporaries = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t saver = StartSaving("Pikora.ini", versions[round % 2], 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(saver, SIGKILL);
    ExitStatusOf(saver);
    const std::string now = ReadBytes("Pikora.ini");
    ASSERT_TRUE(now == versions[0] || now == versions[1]) << "round " << round;
    roundsLeavingTemporaries += CountTemporaries("Pikora.ini") > 0;
  }
  // Almost every kill lands while a temporary exists.
  EXPECT_GT(roundsLeavingTemporaries, 0);

  ASSERT_TRUE(WriteFileSafely("Pikora.ini", "new\r\n").ok());
  EXPECT_EQ(ReadBytes("Pikora.ini"), "new\r\n");
  EXPECT_EQ(CountTemporaries("Pikora.ini"), 0);
}

TEST_F(WriteFileSafelyPosixTest, ProcessesSavingTheSameFileAtOnceAllSucceed) {
  // Each save clears abandoned temporaries; one that another process is
  // still writing must never be taken for one.
  const std::string versions[] = {std::string(20000, 'a'), std::string(30000, 'b')};
  const pid_t first = StartSaving("comic_out.htm", versions[0], 300);
  const pid_t second = StartSaving("comic_out.htm", versions[1], 300);
  EXPECT_EQ(ExitStatusOf(first), 0);
  EXPECT_EQ(ExitStatusOf(second), 0);
  const std::string last = ReadBytes("comic_out.htm");
  EXPECT_TRUE(last == versions[0] || last == versions[1]);
  EXPECT_EQ(CountTemporaries("comic_out.htm"), 0);
}

}  // namespace
}  // namespace comics
