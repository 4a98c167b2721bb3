/*
 * Checks that the version file round-trips and that its text parses as the reader expects.
 * WriteVersionFile writes each number behind its key word, followed by a period and CRLF.
 * ReadInputFile and ReadVersionRecord then read the same numbers back. The parse takes the number
 * behind the first appearance of each key word, in any order, and clamps overflow to the int
 * limits. It records one error line per key word it can't use. A write that fails must leave the
 * old file whole and no second file in the directory.
 */
#include "reader/update/version_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "reader/core/input_file.h"
#include "recording_host.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

constexpr char kParseError[] = "Error parsing for the comic id from the web page.";

class VersionFileTest : public ::testing::Test {
 protected:
  comics::testing::ScopedTempDir dir_;
  RecordingHost host_;
};

TEST_F(VersionFileTest, WrittenNumbersReadBackTheSame) {
  struct Case {
    VersionRecord numbers;
    std::string disk;
  } cases[] = {
      {{3, 12, 2}, "program3.\r\ndata12.\r\nupdater2.\r\n"},  // 31 bytes
      {{-1, 0, 7}, "program-1.\r\ndata0.\r\nupdater7.\r\n"},
      {{INT_MAX, INT_MIN, 0}, "program2147483647.\r\ndata-2147483648.\r\nupdater0.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    // The cases include a negative number and both int limits, which must survive the round trip
    // unchanged.
    EXPECT_TRUE(WriteVersionFile(c.numbers));
    EXPECT_EQ(ReadBytes("version.txt"), c.disk);
    std::string text;
    // Reads through the same input routine the reader uses, so the text parsed is what the reader
    // would see.
    ASSERT_TRUE(ReadInputFile(host_, "version.txt", text));
    EXPECT_EQ(ReadVersionRecord(host_, text), c.numbers);
  }
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(VersionFileTest, ReadsEachNumberBehindItsFirstKeyWord) {
  struct Case {
    const char* text;
    VersionRecord numbers;
    // Key words that are missing or miscased count as errors. A key word followed by no usable
    // number, such as "program=4." or "data.", gives 0 without an error line. Text with no periods
    // at all gives all three errors.
    size_t errorLines;
  } cases[] = {
      {"program 5.\ndata1.\nupdater1.\n", {5, 1, 1}, 0},
      {"program3.\nupdater2.\n", {3, 0, 2}, 1},
      {"Program5.\ndata1.\nupdater1.\n", {0, 1, 1}, 1},
      {"updater4. data2. program9.", {9, 2, 4}, 0},
      {"program=4.\ndata.\nupdater 7x.\n", {0, 0, 7}, 0},
      {"program4.\ndata2.\nupdater1.\nprogram8.\n", {4, 2, 1}, 0},
      {"program99999999999.\ndata-99999999999.\nupdater1.\n", {INT_MAX, INT_MIN, 1}, 0},
      {"program4\ndata2\nupdater1\n", {0, 0, 0}, 3},
      {"", {0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh host per case, so the error lines belong to this text alone.
    RecordingHost host;
    EXPECT_EQ(ReadVersionRecord(host, c.text), c.numbers);
    EXPECT_EQ(host.lines, std::vector<std::string>(c.errorLines, kParseError));
  }
}

TEST_F(VersionFileTest, FailedWriteKeepsTheOldFileWhole) {
  WriteBytes("version.txt", "program1.\r\ndata1.\r\nupdater1.\r\n");
  comics::testing::MakeReadOnly("version.txt");
  // The write reports failure through its return value and shows no box.
  EXPECT_FALSE(WriteVersionFile({3, 12, 2}));
  EXPECT_EQ(ReadBytes("version.txt"), "program1.\r\ndata1.\r\nupdater1.\r\n");
  // Exactly one entry, the old version.txt, so no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(host_.boxes.empty());
}

}  // namespace
}  // namespace funnex
