// Renovo as a real process without a display, against a loopback update
// server that holds a release published by scripts/publish_data.sh.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process_runner.h"
#include "release_server.h"
#include "tests/test_platform.h"
#include "web/sha256.h"

namespace renovo {
namespace {

using funnex::Sha256Hex;

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using funnex::testing::LoopbackServer;
using testing::ServerTree;

// Release 2's directory on the server; its manifest, its signature and the three data files sit
// under it.
constexpr char kRelease[] = "/Software/files/data-2/";

// Release 1, installed; release 2, on the server.
constexpr char kOldRules[] = "DAY|0|%Y\r\nURL|\r\n";
// Only DAY's format differs from kOldRules, so the two files' SHA-256 differ.
constexpr char kNewRules[] = "DAY|0|%Y-%m\r\nURL|\r\n";
constexpr char kOldGuide[] = "old guide\r\n";
constexpr char kNewGuide[] = "new guide, a little longer\r\n";
constexpr char kNewCatalogue[] = "Alpha|<p>alpha</p>|Y\r\nBeta|<p>beta</p>|N\r\n";
constexpr char kUsersCatalogue[] = "Alpha|<p>old alpha</p>|N\r\n";
// WriteInstalledRelease writes no comics.ini.release. A comics.ini holding these rules therefore
// matches neither recorded hash, and Renovo has no base to merge with.
constexpr char kUsersRules[] = "DAY|0|%d.%m.%Y\r\nURL|\r\n";

// Release 1 as if installed: renovo.txt records data 1 and kOldRules's SHA-256. There is no base
// copy, update.txt or strips_offered.txt, and Pikora.ini is the user's catalogue.
void WriteInstalledRelease() {
  WriteBytes("comics.ini", kOldRules);
  WriteBytes("ReadMe.txt", kOldGuide);
  WriteBytes("Pikora.ini", kUsersCatalogue);
  WriteBytes("version.txt", "program3.\r\ndata1.\r\nupdater2.\r\n");
  WriteBytes("renovo.txt", "data 1\r\ncomics.ini " + Sha256Hex(kOldRules) + "\r\n");
}

std::set<std::string> Listing() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

enum class State { kOld, kNew, kNewBesideUsersRules };

// |extra|: files of others that the directory holds besides the release's.
void ExpectState(State state, std::set<std::string> extra = {}) {
  // The user's catalogue never changes in any state.
  EXPECT_EQ(ReadBytes("Pikora.ini"), kUsersCatalogue);
  if (state == State::kOld) {
    EXPECT_EQ(ReadBytes("comics.ini"), kOldRules);
    EXPECT_EQ(ReadBytes("ReadMe.txt"), kOldGuide);
    EXPECT_EQ(ReadBytes("version.txt"), "program3.\r\ndata1.\r\nupdater2.\r\n");
    EXPECT_EQ(ReadBytes("renovo.txt"), "data 1\r\ncomics.ini " + Sha256Hex(kOldRules) + "\r\n");
    extra.insert({"comics.ini", "ReadMe.txt", "Pikora.ini", "version.txt", "renovo.txt"});
    EXPECT_EQ(Listing(), extra);
    return;
  }
  // An install adds update.txt, comics.ini.release as the next base, and strips_offered.txt. The
  // base holds the release's rules even when the user's comics.ini was kept.
  std::set<std::string> names = extra;
  names.insert({"comics.ini", "ReadMe.txt", "Pikora.ini", "version.txt", "renovo.txt",
                "update.txt", "comics.ini.release", "strips_offered.txt"});
  EXPECT_EQ(ReadBytes("comics.ini.release"), kNewRules);
  EXPECT_EQ(ReadBytes("strips_offered.txt"), "Alpha\r\nBeta\r\n");
  if (state == State::kNewBesideUsersRules) {
    EXPECT_EQ(ReadBytes("comics.ini"), kUsersRules);
    EXPECT_EQ(ReadBytes("comics.ini.new"), kNewRules);
    names.insert("comics.ini.new");
  } else {
    EXPECT_EQ(ReadBytes("comics.ini"), kNewRules);
  }
  EXPECT_EQ(ReadBytes("ReadMe.txt"), kNewGuide);
  EXPECT_EQ(ReadBytes("update.txt"), kNewCatalogue);
  // The published data directory's version.txt says data1, yet the installed one says data2, so
  // Renovo writes the release number itself.
  EXPECT_EQ(ReadBytes("version.txt"), "program3.\r\ndata2.\r\nupdater2.\r\n");
  EXPECT_EQ(ReadBytes("renovo.txt"), "data 2\r\ncomics.ini " + Sha256Hex(kNewRules) + "\r\n");
  EXPECT_EQ(Listing(), names);
}

// Release 2, published with a throw-away key, as the server holds it.
class RenovoProcessTest : public ::testing::Test {
 protected:
  // Publishes release 2 into |work_|, outside the current directory, and loads it into |tree_|.
  // Each case serves an untouched copy and can then change what the server answers.
  void SetUp() override {
    const std::filesystem::path data = work_.path() / "data";
    std::filesystem::create_directories(data);
    WriteBytes(data / "comics.ini", kNewRules);
    WriteBytes(data / "ReadMe.txt", kNewGuide);
    WriteBytes(data / "update.txt", kNewCatalogue);
    WriteBytes(data / "version.txt", "program3.\r\ndata1.\r\nupdater2.\r\n");
    testing::Publish(data, 2, work_.path() / "server", key_);
    tree_ = testing::LoadTree(work_.path() / "server");
  }

  // The public key is the test's own. An empty no_proxy sends every request through the loopback
  // server acting as proxy.
  std::string Environment(int proxyPort) const {
    return "RENOVO_TEST_PUBLIC_KEY=" + key_.publicHex() +
           " no_proxy= http_proxy=http://127.0.0.1:" + std::to_string(proxyPort);
  }

  // Runs the binary without a display in the current directory, each case's temporary one, so the
  // console reporter is used.
  funnex::testing::ProcessResult RunRenovo(int proxyPort, const std::string& arguments = "") {
    return funnex::testing::RunWithoutDisplay(std::filesystem::current_path(),
                                              Environment(proxyPort),
                                              std::string("'") + RENOVO_BINARY + "' " + arguments);
  }

  testing::TempFolder work_;
  testing::TestKey key_;
  ServerTree tree_;
};

// Sizes are checked by hand. kNewRules is 13 + 6 = 19 bytes, the catalogue 22 + 20 = 42, and the
// guide 26 + 2 = 28. The manifest uses "\n" ends and the fixed file order. Ed25519 signatures are
// deterministic, so signing the manifest again must give the served signature. The six files are
// the version page, the manifest, its signature and the three data files.
TEST_F(RenovoProcessTest, PublishedTreeHoldsTheVersionPageAndTheSignedRelease) {
  // The version triple must begin at the page's first "program".
  EXPECT_EQ(tree_["/Software/comicversion.htm"].find("program3. data2. updater2."),
            tree_["/Software/comicversion.htm"].find("program"));
  EXPECT_EQ(tree_[std::string(kRelease) + "update.txt"], kNewCatalogue);
  EXPECT_EQ(tree_[std::string(kRelease) + "manifest.txt"],
            "data 2\nfile comics.ini 19 " + Sha256Hex(kNewRules) + "\nfile update.txt 42 " +
                Sha256Hex(kNewCatalogue) + "\nfile ReadMe.txt 28 " + Sha256Hex(kNewGuide) + "\n");
  EXPECT_EQ(tree_[std::string(kRelease) + "manifest.txt.sig"],
            key_.Sign(tree_[std::string(kRelease) + "manifest.txt"]));
  EXPECT_EQ(tree_.size(), 6u);
}

TEST_F(RenovoProcessTest, InstallsOnlyAWholeVerifiedRelease) {
  const std::string manifest = std::string(kRelease) + "manifest.txt";
  const std::string readMe = std::string(kRelease) + "ReadMe.txt";
  testing::TestKey otherKey;
  struct Case {
    const char* name;
    std::function<void(ServerTree&, LoopbackServer&)> server;  // after the tree is served
    std::function<void()> local;                               // after release 1 is written
    int exitStatus;
    const char* says;  // on standard output when it succeeds, else the error line
    State state;
  } cases[] = {
      {"good install", nullptr, nullptr, 0, "Installed data release 2.", State::kNew},
      {"tampered file",
       [&](ServerTree& tree, LoopbackServer& server) {
         // Only the first byte changes, 'n' to 'N', so the size still matches but the hash does
         // not.
         std::string body = tree[readMe];
         body[0] = 'N';
         server.Set(readMe, {200, body});
       },
       nullptr, 1, "ReadMe.txt of data release 2 does not match its manifest; nothing was installed.",
       State::kOld},
      {"tampered manifest",
       [&](ServerTree& tree, LoopbackServer& server) {
         std::string body = tree[manifest];
         // 18 is the length of "file ReadMe.txt 28". Any change to the manifest breaks its
         // signature, which is checked before the sizes.
         body.replace(body.find("file ReadMe.txt 28"), 18, "file ReadMe.txt 27");
         server.Set(manifest, {200, body});
       },
       nullptr, 1,
       "The manifest of data release 2 is not signed with the update key; nothing was installed.",
       State::kOld},
      {"signed with another key",
       [&](ServerTree& tree, LoopbackServer& server) {
         server.Set(manifest + ".sig", {200, otherKey.Sign(tree[manifest])});
       },
       nullptr, 1,
       "The manifest of data release 2 is not signed with the update key; nothing was installed.",
       State::kOld},
      {"truncated file",
       [&](ServerTree& tree, LoopbackServer& server) {
         // The file is cut off after 10 bytes; Renovo must report the download as broken off, not
         // check or install what arrived.
         server.Set(readMe, {200, tree[readMe].substr(0, 10), tree[readMe].size()});
       },
       nullptr, 1, "The download of /Software/files/data-2/ReadMe.txt broke off; nothing was installed.",
       State::kOld},
      {"server error",
       [&](ServerTree&, LoopbackServer& server) { server.Set(manifest, {500, "<h1>oops</h1>"}); },
       nullptr, 1,
       "The update server answered 500 for /Software/files/data-2/manifest.txt; nothing was "
       "installed.",
       State::kOld},
      {"manifest naming a path outside the directory",
       [&](ServerTree& tree, LoopbackServer& server) {
         std::string body = tree[manifest];
         // 15 is the length of "file comics.ini". The manifest is signed again with the right key
         // and a file is served at the path it names, so only the name check stops the install.
         body.replace(body.find("file comics.ini"), 15, "file ../comics.ini");
         server.Set(manifest, {200, body});
         server.Set(manifest + ".sig", {200, key_.Sign(body)});
         server.Set("/Software/files/comics.ini", {200, kNewRules});
       },
       nullptr, 1,
       "The manifest of data release 2 is not valid: it names a file that is not part of a data "
       "release: ../comics.ini; nothing was installed.",
       State::kOld},
      {"user's own comics.ini", nullptr, [] { WriteBytes("comics.ini", kUsersRules); }, 0,
       "Your comics.ini has changes of your own, so it was kept; the release's comics.ini is "
       "beside it as comics.ini.new.",
       State::kNewBesideUsersRules},
      {"comics.ini as the package's launcher last shipped it", nullptr,
       [] {
         // The launcher's record matches the user's comics.ini, so that file counts as the shipped
         // one. It is replaced outright and no comics.ini.new appears.
         WriteBytes("comics.ini", kUsersRules);
         WriteBytes(".shipped-comics.ini.sha256", Sha256Hex(kUsersRules) + "\n");
       },
       0, "Installed data release 2.", State::kNew},
      {"release already installed", nullptr,
       [] {
         // Release 2 is fully in place, so the test checks below that only the version page is
         // requested.
         WriteBytes("comics.ini", kNewRules);
         WriteBytes("ReadMe.txt", kNewGuide);
         WriteBytes("update.txt", kNewCatalogue);
         WriteBytes("version.txt", "program3.\r\ndata2.\r\nupdater2.\r\n");
         WriteBytes("renovo.txt", "data 2\r\ncomics.ini " + Sha256Hex(kNewRules) + "\r\n");
         WriteBytes("comics.ini.release", kNewRules);
         WriteBytes("strips_offered.txt", "Alpha\r\nBeta\r\n");
       },
       0, "The data is up to date: release 2 is installed.", State::kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    comics::testing::ScopedTempDir dir;
    WriteInstalledRelease();
    if (c.local) c.local();
    LoopbackServer server;
    testing::Serve(server, tree_);
    if (c.server) c.server(tree_, server);

    funnex::testing::ProcessResult result = RunRenovo(server.port());
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
    // A success message is looked for among stdout's other lines, and stderr must stay empty. A
    // failure must be stderr's only line.
    if (c.exitStatus == 0) {
      EXPECT_NE(result.out.find(std::string(c.says) + "\n"), std::string::npos) << result.out;
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.err, std::string(c.says) + "\n");
    }
    // When a case wrote the launcher's record, that file is in the expected listing too.
    std::set<std::string> others;
    if (std::filesystem::exists(".shipped-comics.ini.sha256")) {
      others.insert(".shipped-comics.ini.sha256");
    }
    ExpectState(c.state, others);
    if (std::string(c.name) == "release already installed") {
      EXPECT_EQ(server.requests().size(), 1u);  // the version page alone
    }
  }
}

// Inputs Renovo can't take as they are: it installs nothing when that would
// be unsafe, and otherwise says what it did not take.
TEST_F(RenovoProcessTest, SaysWhatItCannotRead) {
  struct Case {
    const char* name;
    std::function<void()> local;
    const char* versionPage;  // nullptr: the published one
    int exitStatus;
    std::string says;  // on standard error when it fails, else on standard output
  } cases[] = {
      {"user's rules naming a token twice",
       [] {
         WriteBytes("comics.ini.release", kOldRules);
         WriteBytes("comics.ini", "DAY|0|%d\r\nURL|\r\nURL|\r\n");
       },
       nullptr, 1,
       "The rules of data release 2 can't be merged with yours: your comics.ini names the token "
       "URL twice (lines 2 and 3); nothing was installed.\n"},
      {"a base copy that can't be read",
       [] {
         // A directory in the base copy's place can't be read as a file, so the merge is refused
         // rather than done without a base.
         std::filesystem::create_directories("comics.ini.release/in the way");
         WriteBytes("comics.ini", kUsersRules);
       },
       nullptr, 1,
       "The rules of data release 2 can't be merged with yours: comics.ini.release is not a "
       "file; nothing was installed.\n"},
      {"a data number past int's range on the version page", nullptr,
       "<p>program3. data99999999999. updater2.</p>", 1,
       "The update server's version page gives a malformed data number; nothing was "
       "installed.\n"},
      {"a record whose SHA-256 is no hex",
       [] { WriteBytes("renovo.txt", "data 1\r\ncomics.ini " + std::string(64, 'z') + "\r\n"); },
       nullptr, 0,
       "Renovo's record renovo.txt can't be read: the SHA-256 is not 64 hex digits; the data "
       "number is taken from version.txt.\n"},
      {"version.txt with a data number past int's range",
       [] {
         // With no record and an unreadable data number in version.txt, any release counts as
         // newer, so release 2 installs and the run exits with 0.
         std::filesystem::remove("renovo.txt");
         WriteBytes("version.txt", "program3.\r\ndata99999999999.\r\nupdater2.\r\n");
       },
       nullptr, 0,
       "The data number in version.txt is malformed; any release is taken as newer.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    comics::testing::ScopedTempDir dir;
    WriteInstalledRelease();
    if (c.local) c.local();
    const std::string rules = ReadBytes("comics.ini");
    LoopbackServer server;
    testing::Serve(server, tree_);
    if (c.versionPage != nullptr) server.Set("/Software/comicversion.htm", {200, c.versionPage});

    funnex::testing::ProcessResult result = RunRenovo(server.port());
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
    // Failures are looked for on stderr, and successes on stdout.
    const std::string& stream = c.exitStatus == 0 ? result.out : result.err;
    EXPECT_NE(stream.find(c.says), std::string::npos) << stream;
    if (c.exitStatus == 0) {
      EXPECT_EQ(ReadBytes("update.txt"), kNewCatalogue);
      EXPECT_EQ(ReadBytes("version.txt"), "program3.\r\ndata2.\r\nupdater2.\r\n");
    } else {
      // On failure, update.txt, which release 1 lacks, must not appear, and comics.ini must keep
      // the bytes it had before the run.
      EXPECT_FALSE(std::filesystem::exists("update.txt"));
      EXPECT_EQ(ReadBytes("comics.ini"), rules);
    }
  }
}

TEST_F(RenovoProcessTest, WithoutNetworkChangesNothing) {
  comics::testing::ScopedTempDir dir;
  WriteInstalledRelease();
  // A port nothing listens on, used as the proxy, so the server can't be reached.
  comics::testing::ClosedPort closed;
  funnex::testing::ProcessResult result = RunRenovo(closed.port());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "Can't reach the update server " FUNNEX_UPDATE_HOST "; nothing was installed.\n");
  ExpectState(State::kOld);
}

TEST_F(RenovoProcessTest, NamesTheReleasePageOfANewProgramAndInstallsTheData) {
  comics::testing::ScopedTempDir dir;
  WriteInstalledRelease();
  LoopbackServer server;
  testing::Serve(server, tree_);
  // The page announces program4 but the same data 2. Renovo points the user to the program's
  // release page and still installs the data, exiting with 0.
  server.Set("/Software/comicversion.htm", {200, "<p>program4. data2. updater2.</p>"});
  funnex::testing::ProcessResult result = RunRenovo(server.port());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("A new release of the programs is out; Renovo does not install "
                            "programs.  Get it from http://" FUNNEX_UPDATE_HOST
                            "/Software/Comics.html (on Linux, from your package manager).\n"),
            std::string::npos)
      << result.out;
  ExpectState(State::kNew);
}

TEST_F(RenovoProcessTest, CommandLine) {
  comics::testing::ScopedTempDir dir;
  struct Case {
    std::string arguments;
    int exitStatus;
    std::string out;
    std::string err;
  } cases[] = {
      {"--help", 0, "Usage: renovo [--help]\n", ""},
      {"--now", 2, "", "renovo: unknown option '--now'\nUsage: renovo [--help]\n"},
      {"data", 2, "", "renovo: unexpected argument 'data'\nUsage: renovo [--help]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    comics::testing::ClosedPort closed;
    // The closed port shows that these command lines never reach the network.
    funnex::testing::ProcessResult result = RunRenovo(closed.port(), c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    // Only a prefix of stdout is compared, since the help text goes on past the usage line; the
    // empty listing shows that nothing was written.
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(Listing().empty());
  }
}

// Starts Renovo in the current directory with |environment| and kills it
// with SIGKILL after |delay|, unless it has ended by then.
void RunAndKill(const std::vector<std::string>& environment, std::chrono::microseconds delay) {
  // The pointers stay valid through execve because |environment| outlives the call.
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  char program[] = RENOVO_BINARY;
  char* argv[] = {program, nullptr};
  std::fflush(nullptr);  // or the child's freopen writes the parent's buffers again
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execve(program, argv, envp.data());
    // A failed execve ends the child at once, without the parent's exit handlers or test teardown.
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + delay;
  int status = 0;
  // Polls every 100 µs so a run that ends early is reaped instead of killed. Past |delay| the run
  // gets SIGKILL and is reaped.
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

TEST_F(RenovoProcessTest, KillAtAnyMomentLeavesOneWholeRelease) {
  LoopbackServer server;
  testing::Serve(server, tree_);
  // execve passes only these variables, so PATH is given explicitly.
  const std::vector<std::string> environment = {
      "RENOVO_TEST_PUBLIC_KEY=" + key_.publicHex(), "no_proxy=",
      "http_proxy=http://127.0.0.1:" + std::to_string(server.port()), "PATH=/usr/bin:/bin"};

  // How long a whole install takes here, start of the process included.
  std::chrono::microseconds whole{0};
  {
    comics::testing::ScopedTempDir dir;
    WriteInstalledRelease();
    const auto start = std::chrono::steady_clock::now();
    // The 10-second limit only bounds the timing run; ExpectState then checks that it installed
    // release 2.
    RunAndKill(environment, std::chrono::seconds(10));
    whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ExpectState(State::kNew);
  }

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kill moments fall uniformly from 0 to the measured whole run, so they land during start-up,
  // download, staging and the renames alike. The seed is in the trace for replay.
  std::uniform_int_distribution<long long> moment(0, whole.count());
  for (int kill = 0; kill < 40; ++kill) {
    const std::chrono::microseconds delay(moment(random));
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    comics::testing::ScopedTempDir dir;
    WriteInstalledRelease();
    RunAndKill(environment, delay);
    // The next start finishes or clears what the kill left before anything
    // else, here without a network.
    comics::testing::ClosedPort closed;
    // The closed port makes this run exit with 1 once the network is needed, and the check that
    // follows shows the kill's leftovers were finished or cleared first.
    funnex::testing::ProcessResult after = RunRenovo(closed.port());
    EXPECT_EQ(after.exitStatus, 1) << after.out << after.err;
    // renovo.txt decides which whole state to expect: data 2 means every file must be new,
    // anything else that all are old with no leftovers.
    const bool installed = ReadBytes("renovo.txt").starts_with("data 2");
    ExpectState(installed ? State::kNew : State::kOld);
  }
}

}  // namespace
}  // namespace renovo
