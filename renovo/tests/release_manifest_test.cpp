/*
 * Tests ParseManifest on manifests as the server would hold them, and ParseReleaseRecord on
 * renovo.txt. A manifest is a "data N" line followed by one "file NAME SIZE SHA-256" line for each
 * of comics.ini, update.txt and ReadMe.txt. The files come back in that fixed order whatever the
 * server's order, and each refusal has a message of its own.
 */
#include "renovo/core/release_manifest.h"

#include <gtest/gtest.h>

#include "renovo/core/release_record.h"

namespace renovo {
namespace {

// Valid hashes, 64 lowercase hex digits each and distinct, so a hash read into the wrong file
// shows.
const std::string kA(64, 'a');
const std::string kB(64, 'b');
const std::string kC(64, 'c');

TEST(ReleaseManifestTest, ReadsTheFilesInInstallOrder) {
  // Any order on the server, either line end.
  const std::string text = "data 12\r\nfile ReadMe.txt 30 " + kC + "\r\nfile comics.ini 10 " + kA +
                           "\nfile update.txt 0 " + kB + "\n";
  ReleaseManifest manifest;
  std::string error;
  ASSERT_TRUE(ParseManifest(text, &manifest, &error)) << error;
  // The data number comes from the first line, even when it ends in "\r\n".
  EXPECT_EQ(manifest.data, 12);
  ASSERT_EQ(manifest.files.size(), 3u);
  EXPECT_EQ(manifest.files[0].name, "comics.ini");
  EXPECT_EQ(manifest.files[0].size, 10);
  EXPECT_EQ(manifest.files[0].sha256, kA);
  EXPECT_EQ(manifest.files[1].name, "update.txt");
  // A size of 0 is accepted.
  EXPECT_EQ(manifest.files[1].size, 0);
  EXPECT_EQ(manifest.files[2].name, "ReadMe.txt");
  EXPECT_EQ(manifest.files[2].sha256, kC);
}

// Each case breaks one rule. Where a text breaks several, the expected message shows which check
// wins. A bad name is reported before the duplicate comics.ini that |good| then adds, and a bad
// size is reported before update.txt is found missing. version.txt is refused although
// InstallRelease writes it, and names are case-sensitive. A hash with uppercase hex is malformed
// here, though a record accepts it. Any text without a data line is refused for that first.
TEST(ReleaseManifestTest, RefusesAnythingElse) {
  const std::string good = "file comics.ini 10 " + kA + "\nfile update.txt 20 " + kB +
                           "\nfile ReadMe.txt 30 " + kC + "\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "it is empty"},
      {"data x\n" + good, "the first line does not give the data number"},
      {"data -3\n" + good, "the first line does not give the data number"},
      {"data 99999999999\n" + good, "the first line does not give the data number"},
      {good, "the first line does not give the data number"},
      {"data 2\nfile ../comics.ini 10 " + kA + "\n" + good,
       "it names a file that is not part of a data release: ../comics.ini"},
      {"data 2\nfile /etc/passwd 10 " + kA + "\n" + good,
       "it names a file that is not part of a data release: /etc/passwd"},
      {"data 2\nfile version.txt 10 " + kA + "\n" + good,
       "it names a file that is not part of a data release: version.txt"},
      {"data 2\nfile Comics.ini 10 " + kA + "\n" + good,
       "it names a file that is not part of a data release: Comics.ini"},
      {"data 2\nfile comics.ini 10 " + kA + "\nfile ReadMe.txt 30 " + kC + "\n",
       "update.txt is missing"},
      {"data 2\n" + good + "file comics.ini 10 " + kA + "\n", "comics.ini is named twice"},
      {"data 2\nfile comics.ini -1 " + kA + "\n", "the size of comics.ini is not understood"},
      {"data 2\nfile comics.ini 999999999 " + kA + "\n",
       "the size of comics.ini is not understood"},
      {"data 2\nfile comics.ini 10 " + kA.substr(1) + "\n", "the SHA-256 of comics.ini is malformed"},
      {"data 2\nfile comics.ini 10 " + std::string(64, 'A') + "\n",
       "the SHA-256 of comics.ini is malformed"},
      {"data 2\nfile comics.ini  10 " + kA + "\n", "a line is not understood"},
      {"data 2\n\n" + good, "a line is not understood"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReleaseManifest manifest;
    std::string error;
    EXPECT_FALSE(ParseManifest(c.text, &manifest, &error));
    EXPECT_EQ(error, c.error);
  }
}

// Text from ReleaseRecordText reads back equal, and "\r\n" line ends are accepted too. A record
// needs both lines, a numeric data number after "data " and a 64-digit hash.
TEST(ReleaseRecordTest, ReadsWhatItWritesAndNothingElse) {
  const ReleaseRecord record{7, kA};
  ReleaseRecord read;
  ASSERT_TRUE(ParseReleaseRecord(ReleaseRecordText(record), &read));
  EXPECT_EQ(read, record);
  ASSERT_TRUE(ParseReleaseRecord("data 7\r\ncomics.ini " + kA + "\r\n", &read));
  EXPECT_EQ(read, record);
  for (const std::string& bad : {std::string("data 7\n"), "data x\ncomics.ini " + kA + "\n",
                                 std::string("data 7\ncomics.ini abc\n"), "data7.\ncomics.ini " + kA + "\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseReleaseRecord(bad, &read));
  }
}

}  // namespace
}  // namespace renovo
