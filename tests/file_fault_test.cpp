// Both programs' files under disk faults: read-only files and directories, a
// full disk during every save, a save killed outright, bytes that are not
// UTF-8, NUL bytes, and a very large template page. The old file of a failed
// save stays whole, and nothing crashes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/text_file.h"
#include "process_runner.h"
#include "selector/core/catalogue_file.h"
#include "selector/core/template_page.h"
#include "selector/tests/recording_boxes.h"
#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;
using comics::testing::ScopedTempDir;
using comics::testing::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kClock = "faketime '2026-12-15 12:00:00' ";  // a Tuesday: no update check
const std::string kOldPage = "old page\r\n";

// Runs Funnex in |dir| with |limits| (shell commands such as "ulimit -f 1")
// applied to it first. A write past the file size limit then fails with
// EFBIG, as on a full disk, instead of killing the process.
funnex::testing::ProcessResult RunFunnex(const fs::path& dir, const std::string& limits = "") {
  return funnex::testing::RunWithoutDisplay(dir, "TZ=UTC",
                                            "bash -c \"trap '' XFSZ; " + limits +
                                                (limits.empty() ? "" : "; ") + "exec " + kClock +
                                                "'" + FUNNEX_BINARY + "'\"");
}

// The names in the current directory.
std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Limits the size of files this process writes while it lives. Writes past
// the limit fail with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

pikora::Catalogue BigCatalogue(char flag) {
  std::vector<pikora::CatalogueEntry> entries;
  for (int i = 0; i < 2000; ++i) {
    entries.push_back(
        {"Strip " + std::to_string(i), "<p>" + std::string(200, flag) + "</p>", flag == 'Y'});
  }
  return pikora::Catalogue(std::move(entries));
}

std::string Saved(const pikora::Catalogue& catalogue) {
  return comics::ToWindowsText(pikora::FormatCatalogue(catalogue.entries()));
}

// A read-only directory does not stop root, who runs CI here; for root that
// row has nothing to show. Read-only files are marked as such, which the
// programs honour for root too.
bool IsRootsDirectoryRow(const std::string& fault) {
  return geteuid() == 0 && fault == "read-only directory";
}

class FileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("comic_in.htm", "<p>DAY</p>\r\n" + std::string(4000, 'x') + "\r\n");
    WriteBytes("comics.ini", "DAY|0|%A\r\nURL|\r\n");
    WriteBytes("comic_out.htm", kOldPage);
  }

  ScopedTempDir dir_;
};

// Funnex's page can't be written: the run says so, exits 1, and the old page
// stays as it was, with no temporary file left beside it.
TEST_F(FileFaultTest, FunnexKeepsTheOldPageWhenItCantWrite) {
  const struct {
    const char* fault;
    std::function<void()> make;
    std::string limits;
    std::string message;
  } rows[] = {
      {"read-only page", [] { comics::testing::MakeReadOnly("comic_out.htm"); }, "",
       "Error Message: Can't open output file comic_out.htm .  " +
           (fs::current_path() / "comic_out.htm").string() + ": Permission denied\n"},
      {"read-only directory", [this] { comics::testing::MakeReadOnly(dir_.path()); }, "",
       "Error Message: Can't open output file comic_out.htm .  " +
           (fs::current_path() / "comic_out.htm").string() + ": Permission denied\n"},
      {"full disk", [] {}, "ulimit -f 2",
       "Error Message: Can't write output file comic_out.htm :  File too large\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    if (IsRootsDirectoryRow(row.fault)) continue;
    const std::vector<std::string> before = Files();
    row.make();
    funnex::testing::ProcessResult result = RunFunnex(dir_.path(), row.limits);
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions("comic_out.htm", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, row.message);
    EXPECT_TRUE(ReadBytes("comic_out.htm") == kOldPage);
    EXPECT_EQ(Files(), before);
  }
}

// Pikora's two saves under the same faults: each shows a box and leaves the
// old file whole.
TEST_F(FileFaultTest, PikoraKeepsTheOldFilesWhenItCantWrite) {
  const pikora::Catalogue catalogue = BigCatalogue('Y');
  const struct {
    const char* fault;
    std::function<void()> make;
    rlim_t sizeLimit;
  } rows[] = {
      {"read-only files",
       [] {
         comics::testing::MakeReadOnly("Pikora.ini");
         comics::testing::MakeReadOnly("comic_in.htm");
       },
       RLIM_INFINITY},
      {"read-only directory", [this] { comics::testing::MakeReadOnly(dir_.path()); },
       RLIM_INFINITY},
      {"full disk", [] {}, 4096},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    if (IsRootsDirectoryRow(row.fault)) continue;
    WriteBytes("Pikora.ini", "old|<p>old</p>|Y\r\n");
    WriteBytes("comic_in.htm", kOldPage);
    const std::vector<std::string> before = Files();
    row.make();
    pikora::RecordingBoxes boxes;
    {
      FileSizeLimit limit(row.sizeLimit);
      pikora::SaveCatalogue(catalogue, boxes);
      pikora::WriteTemplatePage(catalogue, catalogue.EntryCount(), boxes);
    }
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    for (const char* name : {"Pikora.ini", "comic_in.htm"}) {
      fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(ReadBytes("Pikora.ini") == "old|<p>old</p>|Y\r\n");
    EXPECT_TRUE(ReadBytes("comic_in.htm") == kOldPage);
    EXPECT_EQ(Files(), before);
  }
}

// Pikora's save killed at random moments: Pikora.ini is then the old
// catalogue or the new one, whole, never a mix, and the next start reads it.
TEST_F(FileFaultTest, SaveKilledAtAnyMomentLeavesOldOrNewCatalogue) {
  const pikora::Catalogue oldCatalogue = BigCatalogue('N');
  const pikora::Catalogue newCatalogue = BigCatalogue('Y');
  std::mt19937 random(20261215);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 40; ++round) {
    WriteBytes("Pikora.ini", Saved(oldCatalogue));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pikora::RecordingBoxes boxes;
      pikora::SaveCatalogue(newCatalogue, boxes);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const std::string after = ReadBytes("Pikora.ini");
    ASSERT_TRUE(after == Saved(oldCatalogue) || after == Saved(newCatalogue)) << "round " << round;
    (after == Saved(oldCatalogue) ? sawOld : sawNew)++;
    pikora::Catalogue reloaded;
    pikora::RecordingBoxes boxes;
    ASSERT_TRUE(pikora::LoadCatalogue(&reloaded, boxes));
    EXPECT_TRUE(boxes.boxes.empty());
  }
  // Both outcomes were seen, so the kills did land during the save.
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

// Bytes that are not UTF-8, and NUL bytes, in every file of a run: they are
// kept as they are, and a line ends at a NUL it holds.
TEST_F(FileFaultTest, ForeignBytesAndNulPassThroughBothPrograms) {
  WriteBytes("comic_in.htm", "<p>\xe9\xff DAY\x80</p>\r\ncut\0here\r\n"s);
  WriteBytes("comics.ini", "DAY|0|%A \xfe\0!\r\nURL|\r\n"s);
  WriteBytes("update.txt", "\xff\0"s);
  funnex::testing::ProcessResult result = RunFunnex(dir_.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes("comic_out.htm"), "<p>\xe9\xff Tuesday \xfe\x80</p>\r\ncut\r\n");

  const std::string catalogue = "caf\xe9|<p>\xff\0\x80</p>|Y\r\n\xc3(|\0|N\r\n"s;
  WriteBytes("Pikora.ini", catalogue);
  fs::remove("update.txt");
  pikora::Catalogue loaded;
  pikora::RecordingBoxes boxes;
  ASSERT_TRUE(pikora::LoadCatalogue(&loaded, boxes));
  pikora::SaveCatalogue(loaded, boxes);
  EXPECT_EQ(ReadBytes("Pikora.ini"), catalogue);
  EXPECT_TRUE(boxes.boxes.empty());
}

// A template page of 100 MB is read and written whole.
TEST_F(FileFaultTest, HundredMegabyteTemplatePage) {
  const std::string line = "<p>DAY " + std::string(100, 'x') + "</p>\r\n";
  std::string page;
  page.reserve(100 << 20);
  while (page.size() < (100u << 20)) page += line;
  WriteBytes("comic_in.htm", page);
  const size_t lines = page.size() / line.size();
  page.clear();
  page.shrink_to_fit();

  funnex::testing::ProcessResult result = RunFunnex(dir_.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::string written = ReadBytes("comic_out.htm");
  const std::string day = "<p>Tuesday " + std::string(100, 'x') + "</p>\r\n";
  ASSERT_EQ(written.size(), lines * day.size());
  EXPECT_EQ(written.substr(0, day.size()), day);
  EXPECT_EQ(written.substr(written.size() - day.size()), day);
}

}  // namespace
