// The weekly update check and the updater's replacement, against an update
// server on loopback through the real HTTP client.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "reader/core/run_context.h"
#include "reader/core/worker.h"
#include "reader/update/update_check.h"
#include "recording_host.h"
#include "test_clock.h"
#include "tests/temp_dir.h"
#include "tests/test_platform.h"
#include "web/tests/signing_key.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using Box = RecordingHost::Box;
using Reply = testing::LoopbackServer::Reply;
using Request = testing::LoopbackServer::Request;

// Every Check and every Monday run here gets its numbers from whatever reply server_ holds for
// this path.
constexpr char kVersionPage[] = "/Software/comicversion.htm";
// Update fetches the new updater from here and its signature from the path below, so tests set
// both replies before calling it.
constexpr char kUpdaterPath[] = "/Software/files/Renovo";
constexpr char kSignaturePath[] = "/Software/files/Renovo.sig";
// The host records this line once for each key word the parse can't use; cases state how many they
// expect.
constexpr char kParseError[] = "Error parsing for the comic id from the web page.";
// Every test that reaches the updater replacement expects this box first, whatever the answer.
const Box kQuestion{"Funnex",
                    "The updater program needs to be updated.  Press \"YES\" to update it now or "
                    "\"NO\" to leave it alone.",
                    true};
// Expected when temp.file can't be created; it is then followed by kNotVerified, as the test near
// the end shows.
const Box kNoDownloadFile{"Error", "Can't create file to hold downloads.", false};
// Shown after any failed verification; the unverified-download cases check that the updater and
// version.txt really stay as this text promises.
const Box kNotVerified{"Error Message",
                       "The new updater program could not be verified, so it was not installed.  "
                       "The updater you have is unchanged; the update will be offered again on "
                       "the next check.",
                       false};
// Tests compare Renovo against these bytes to prove it was not replaced.
constexpr char kOldUpdater[] = "old updater";

// Builds version.txt as it sits on disk, e.g. (4, 6, 2) gives
// "program4.\r\ndata6.\r\nupdater2.\r\n".
std::string VersionText(int program, int data, int updater) {
  return "program" + std::to_string(program) + ".\r\ndata" + std::to_string(data) + ".\r\nupdater" +
         std::to_string(updater) + ".\r\n";
}

// The same key words as version.txt but inside HTML and separated by blanks, so the check must
// find the numbers within markup rather than on their own lines.
std::string VersionPage(int program, int data, int updater) {
  return "<html><body>Releases: program" + std::to_string(program) + ". data" +
         std::to_string(data) + ". updater" + std::to_string(updater) + ".</body></html>";
}

// Larger than one read, with bytes of every value, NUL included.
std::string NewUpdaterBytes() {
  std::string bytes;
  // 7 and 256 share no factor, so every run of 256 consecutive i yields all 256 byte values, 0
  // first at i = 0; 20000 bytes span many such runs.
  for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

// A comparable copy of what the check reports, so one EXPECT_EQ covers a whole case; the defaults
// mean nothing found and server numbers 0/0/0.
struct CheckResult {
  bool found = false;
  bool newProgram = false;
  bool newData = false;
  bool newUpdater = false;
  VersionRecord server;
  bool operator==(const CheckResult&) const = default;
};

// gtest calls this to print a CheckResult in failure messages.
void PrintTo(const CheckResult& r, std::ostream* os) {
  *os << "{found " << r.found << ", new program " << r.newProgram << " data " << r.newData
      << " updater " << r.newUpdater << ", server " << r.server.program << "/" << r.server.data
      << "/" << r.server.updater << "}";
}

class UpdateTest : public ::testing::Test {
 protected:
  // The body runs after every member is built, so server_'s port and key_'s public half exist. The
  // clock is fixed on Monday 14 December so Work and GeneratePage run the check.
  UpdateTest() {
    settings_.updateHost = "127.0.0.1";
    settings_.port = server_.port();
    settings_.updaterName = "Renovo";
    settings_.updatePublicKey = key_.PublicHex();
    settings_.clock = [] { return testing::December2026(14); };
  }

  std::unique_ptr<HttpClient> NewClient() {
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(HttpClientOptions{}, &failure);
    // Only records a failure: a null client is still returned to the caller.
    EXPECT_NE(client, nullptr) << failure;
    return client;
  }

  CheckResult Check(RecordingHost& host) {
    // A fresh CWebAccess on settings_.port for each call, so a test that changes the port
    // beforehand is heard.
    CWebAccess web(NewClient(), settings_.port);
    const UpdateCheck check = CheckForUpdates(web, host, settings_.updateHost);
    return {check.found(), check.newProgram, check.newData, check.newUpdater, check.server};
  }

  // The server's numbers are program 6, data 7, updater 5.
  void Update(RecordingHost& host) {
    CWebAccess web(NewClient(), settings_.port);
    // Passes the server numbers directly; on success version.txt must hold 6/7/5, which the tests
    // read back. The version page is not asked for.
    UpdateUpdater(web, host, settings_, {6, 7, 5});
  }

  WorkerResult Work() {
    // Runs the whole worker with a client factory that passes its failure text through the given
    // pointer.
    return WorkerProc(host_, settings_, [](std::string* failure) {
      return NewHttpClient(HttpClientOptions{}, failure);
    });
  }

  // Puts a known updater and version 1/1/1 on disk so a test can prove that neither changed; tests
  // that need other local numbers overwrite version.txt afterwards.
  void InstallOldUpdater() {
    WriteBytes("Renovo", kOldUpdater);
    // owner_all makes the old updater executable, which the tests check is still true after a
    // failed replacement.
    std::filesystem::permissions("Renovo", std::filesystem::perms::owner_all);
    WriteBytes("version.txt", VersionText(1, 1, 1));
  }

  // Declared first, so it is built before the others and destroyed after them.
  comics::testing::ScopedTempDir dir_;
  testing::LoopbackServer server_;
  testing::SigningKey key_;
  RecordingHost host_;
  ReaderSettings settings_;
};

TEST_F(UpdateTest, CheckComparesServerNumbersWithVersionFile) {
  const std::string local = VersionText(4, 6, 2);
  struct Case {
    const char* name;
    std::optional<std::string> page;   // none: the server's 404 page
    std::optional<std::string> local;  // none: no version.txt
    CheckResult expected;
    // How many times kParseError should appear for this case.
    size_t errorLines;
    std::vector<Box> boxes;
  } cases[] = {
      {"newer data only",
       VersionPage(4, 7, 2),
       local,
       {.found = true, .newData = true, .server = {4, 7, 2}},
       0,
       {}},
      {"all equal", VersionPage(4, 6, 2), local, {.server = {4, 6, 2}}, 0, {}},
      {"lower on the server", VersionPage(3, 5, 1), local, {.server = {3, 5, 1}}, 0, {}},
      {"each higher number sets its flag",
       VersionPage(5, 6, 3),
       local,
       {.found = true, .newProgram = true, .newUpdater = true, .server = {5, 6, 3}},
       0,
       {}},
      {"signed comparison",
       VersionPage(0, 6, 2),
       VersionText(-1, 6, 2),
       {.found = true, .newProgram = true, .server = {0, 6, 2}},
       0,
       {}},
      {"blanks and any order",
       "updater 3. data 6. program 4.",
       local,
       {.found = true, .newUpdater = true, .server = {4, 6, 3}},
       0,
       {}},
      {"error page without key words", std::nullopt, local, {}, 3, {}},
      {"no updater word", "program4. data6.", local, {.server = {4, 6, 0}}, 1, {}},
      {"no updater word, local updater below 0",
       "program4. data6.",
       VersionText(4, 6, -1),
       {.found = true, .newUpdater = true, .server = {4, 6, 0}},
       1,
       {}},
      {"no version.txt",
       VersionPage(4, 7, 2),
       std::nullopt,
       {.server = {4, 7, 2}},
       0,
       {{"Error Message", "Can't open input file version.txt .", false}}},
      {"empty version.txt", VersionPage(4, 7, 2), "", {.server = {4, 7, 2}}, 0, {}},
      {"empty version page", "", std::nullopt, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 404 reply with no key words stands for a missing page.
    server_.Set(kVersionPage, c.page ? Reply{200, *c.page} : Reply{404, "<html>Gone</html>"});
    // Removed each time so one case's file never carries into the next.
    std::filesystem::remove("version.txt");
    if (c.local) WriteBytes("version.txt", *c.local);
    // A fresh host per case, so lines and boxes count only this case.
    RecordingHost host;
    // The "no updater word" cases read a missing number as 0. With a local 2 nothing is new; with
    // a local -1 the updater counts as new. In the "empty version page" case, no box appears even
    // without version.txt, so an empty page ends the check before the local file is read.
    EXPECT_EQ(Check(host), c.expected);
    EXPECT_EQ(host.lines, std::vector<std::string>(c.errorLines, kParseError));
    EXPECT_EQ(host.boxes, c.boxes);
  }
}

TEST_F(UpdateTest, UnreachableServerFindsNothingQuietly) {
  comics::testing::ClosedPort closed;
  // Must change before Check, which reads settings_.port when it builds its access.
  settings_.port = closed.port();
  EXPECT_EQ(Check(host_), CheckResult{});
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(host_.boxes.empty());  // version.txt, missing, is not even read
}

TEST_F(UpdateTest, OnlyMondaysAskTheServer) {
  server_.Set(kVersionPage, {200, VersionPage(4, 7, 2)});
  WriteBytes("version.txt", VersionText(4, 6, 2));
  for (int day = 13; day <= 19; ++day) {  // Sunday to Saturday
    SCOPED_TRACE(day);
    settings_.clock = [day] { return testing::December2026(day); };
    // Each day gets its own input page before its run.
    WriteBytes("comic_in.htm", "<html><body>\r\n");
    // Counting before the run makes the difference below this day's requests alone.
    const size_t asked = server_.requests().size();
    CRunContext context(host_, NewClient(), settings_);
    // Only Monday the 14th asks the server. There, data 7 against a local 6 makes GeneratePage
    // report true.
    EXPECT_EQ(context.GeneratePage(), day == 14);
    EXPECT_EQ(server_.requests().size() - asked, day == 14 ? 1u : 0u);
  }
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(UpdateTest, MondayNoticesStandBehindTheFirstBodyTagAndUpdaterStarts) {
  server_.Set(kVersionPage, {200, VersionPage(5, 6, 2)});
  WriteBytes("version.txt", VersionText(4, 6, 2));
  WriteBytes("update.txt", "");
  // Two body tags show that the notice goes behind the first one only.
  WriteBytes("comic_in.htm", "<html><body>\r\n<p>x</p><body>\r\n");
  Work();
  // With update.txt present, the expected page also carries the line about downloaded updates that
  // still need Pikora.
  EXPECT_EQ(ReadBytes("comic_out.htm"),
            "<html><body>New updates are available.  A update program should launch "
            "automatically, if not you can either launch it from the start menu or go to <a "
            "href = \"http://127.0.0.1/Software/Comics.html\">this web page</a> to get the "
            "downloads yourself.  If you do that, don't forget to run Pikora afterwards to "
            "incorporate the updates.<p><b>You have downloaded updates, but you need to run "
            "Pikora to install them!</b><p>\r\n<p>x</p><body>\r\n");
  EXPECT_EQ(host_.opened, std::vector<std::string>{"comic_out.htm"});
  EXPECT_EQ(host_.started, std::vector<std::string>{"Renovo"});
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(UpdateTest, AnswerNoDownloadsNothingYetStartsTheUpdater) {
  // Only the updater number (3 against 2) is newer, so the question appears. host_ is left to
  // answer No.
  server_.Set(kVersionPage, {200, VersionPage(4, 6, 3)});
  InstallOldUpdater();
  WriteBytes("version.txt", VersionText(4, 6, 2));
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  Work();
  EXPECT_EQ(host_.boxes, std::vector<Box>{kQuestion});
  // One request only: after No, neither the updater nor its signature is fetched.
  EXPECT_EQ(server_.requests(),
            (std::vector<Request>{{"127.0.0.1:" + std::to_string(server_.port()), kVersionPage}}));
  EXPECT_EQ(ReadBytes("comic_out.htm"), "<html><body>\r\n");  // a newer updater is no notice
  // The old updater is still started even though it was not replaced.
  EXPECT_EQ(host_.started, std::vector<std::string>{"Renovo"});
  EXPECT_EQ(ReadBytes("Renovo"), kOldUpdater);
  EXPECT_EQ(ReadBytes("version.txt"), VersionText(4, 6, 2));
  EXPECT_FALSE(std::filesystem::exists("temp.file"));
}

TEST_F(UpdateTest, AnswerYesInstallsSignedUpdaterAndRecordsServerNumbers) {
  const std::string updater = NewUpdaterBytes();
  // The page's numbers equal those Update passes, so after the install the next check below finds
  // nothing new.
  server_.Set(kVersionPage, {200, VersionPage(6, 7, 5)});
  server_.Set(kUpdaterPath, {200, updater});
  server_.Set(kSignaturePath, {200, key_.SignHex(updater) + "\n"});
  InstallOldUpdater();
  WriteBytes("comic_in.htm", "<html><body>\r\n");
  host_.answerYes = true;
  {
    CRunContext context(host_, NewClient(), settings_);
    EXPECT_TRUE(context.GeneratePage());
  }
  EXPECT_EQ(ReadBytes("Renovo"), updater);
  EXPECT_TRUE(comics::testing::IsExecutableFile("Renovo"));
  EXPECT_EQ(ReadBytes("version.txt"), VersionText(6, 7, 5));
  EXPECT_FALSE(std::filesystem::exists("temp.file"));
  EXPECT_EQ(host_.boxes, std::vector<Box>{kQuestion});
  EXPECT_EQ(Check(host_), (CheckResult{.server = {6, 7, 5}}));  // next Monday: nothing new
}

TEST_F(UpdateTest, SignatureFileMayEndInAnyLineEndAndUseEitherCase) {
  const std::string updater = NewUpdaterBytes();
  std::string signature = key_.SignHex(updater);
  std::string capitals = signature;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), ::toupper);
  // A line feed, CRLF, no line end at all, and uppercase hex must each verify.
  for (const std::string& file : {signature + "\n", signature + "\r\n", signature, capitals}) {
    SCOPED_TRACE(file);
    server_.Set(kUpdaterPath, {200, updater});
    server_.Set(kSignaturePath, {200, file});
    InstallOldUpdater();
    RecordingHost host;
    host.answerYes = true;
    Update(host);
    EXPECT_EQ(ReadBytes("Renovo"), updater);
    EXPECT_TRUE(comics::testing::IsExecutableFile("Renovo"));
    EXPECT_EQ(ReadBytes("version.txt"), VersionText(6, 7, 5));
    EXPECT_EQ(host.boxes, std::vector<Box>{kQuestion});
  }
}

TEST_F(UpdateTest, UnverifiedDownloadLeavesUpdaterAndVersionFileAlone) {
  const std::string updater = NewUpdaterBytes();
  const std::string signature = key_.SignHex(updater) + "\n";
  const std::string half = updater.substr(0, updater.size() / 2);
  const std::string errorPage = "<html>Not Found</html>";
  testing::SigningKey otherKey;
  struct Case {
    const char* name;
    Reply file;
    Reply signature;
    // Fields left out of a case keep the key built in the fixture.
    std::optional<std::string> publicKey = std::nullopt;  // none: the test's key
  } cases[] = {
      {"signature of other bytes", {200, updater}, {200, key_.SignHex(updater + "x")}},
      {"signed with another key", {200, updater}, {200, otherKey.SignHex(updater)}},
      {"no signature", {200, updater}, {404, errorPage}},
      {"signature answered with an error status", {200, updater}, {500, signature}},
      {"signature not hexadecimal", {200, updater}, {200, std::string(128, 'g')}},
      {"signature cut short", {200, updater}, {200, signature.substr(0, 126)}},
      {"download cut short", {200, half, updater.size()}, {200, key_.SignHex(half)}},
      {"download answered 404", {404, errorPage}, {200, key_.SignHex(errorPage)}},
      {"empty download", {200, ""}, {200, key_.SignHex("")}},
      {"no public key", {200, updater}, {200, signature}, ""},
      {"public key not hexadecimal", {200, updater}, {200, signature}, std::string(64, 'z')},
      {"public key too short", {200, updater}, {200, signature}, key_.PublicHex().substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Set(kUpdaterPath, c.file);
    server_.Set(kSignaturePath, c.signature);
    // Reset for every case, because an earlier case may have set a bad key.
    settings_.updatePublicKey = c.publicKey.value_or(key_.PublicHex());
    // Restores the old updater and version 1/1/1 before each case.
    InstallOldUpdater();
    RecordingHost host;
    host.answerYes = true;
    Update(host);
    EXPECT_EQ(ReadBytes("Renovo"), kOldUpdater);
    EXPECT_TRUE(comics::testing::IsExecutableFile("Renovo"));
    EXPECT_EQ(ReadBytes("version.txt"), VersionText(1, 1, 1));
    EXPECT_FALSE(std::filesystem::exists("temp.file"));
    // Every failure, whichever side it comes from, ends in the same two boxes.
    EXPECT_EQ(host.boxes, (std::vector<Box>{kQuestion, kNotVerified}));
  }
}

TEST_F(UpdateTest, DownloadFileThatCannotBeCreatedIsReportedAndNothingIsAsked) {
  const std::string updater = NewUpdaterBytes();
  server_.Set(kUpdaterPath, {200, updater});
  server_.Set(kSignaturePath, {200, key_.SignHex(updater)});
  InstallOldUpdater();
  // A directory in the way of the download file; its contents must survive.
  std::filesystem::create_directory("temp.file");
  WriteBytes("temp.file/inside", "kept");
  host_.answerYes = true;
  Update(host_);
  // No error box is shown for the version page, because Update never asks for it.
  EXPECT_EQ(host_.boxes, (std::vector<Box>{kQuestion, kNoDownloadFile, kNotVerified}));
  // No request at all reaches the server: the download file is created before anything is fetched.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(ReadBytes("Renovo"), kOldUpdater);
  EXPECT_EQ(ReadBytes("version.txt"), VersionText(1, 1, 1));
  EXPECT_EQ(ReadBytes("temp.file/inside"), "kept");
}

TEST_F(UpdateTest, UpdaterThatCannotBeReplacedIsReported) {
  const std::string updater = NewUpdaterBytes();
  server_.Set(kUpdaterPath, {200, updater});
  server_.Set(kSignaturePath, {200, key_.SignHex(updater)});
  WriteBytes("version.txt", VersionText(1, 1, 1));
  // A directory named like the updater can't be replaced by the verified download.
  std::filesystem::create_directory("Renovo");
  WriteBytes("Renovo/inside", "kept");
  host_.answerYes = true;
  Update(host_);
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[1].caption, "Error Message");
  // rfind at position 0 tests that the text starts with this prefix; the rest of the message may
  // vary.
  EXPECT_EQ(
      host_.boxes[1].text.rfind("The new updater program could not take the place of Renovo:  ", 0),
      0u)
      << host_.boxes[1].text;
  EXPECT_EQ(ReadBytes("Renovo/inside"), "kept");
  EXPECT_EQ(ReadBytes("version.txt"), VersionText(1, 1, 1));
  // The download file is gone even when the replacement fails.
  EXPECT_FALSE(std::filesystem::exists("temp.file"));
}

}  // namespace
}  // namespace funnex
