// funnex --check as a user runs it: a real process, its pages and images
// served by a loopback proxy that answers each host in its own way, and
// the misbehaving servers of the fault tests.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/text_file.h"
#include "fault_server.h"
#include "process_runner.h"
#include "self_signed_endpoint.h"
#include "tests/temp_dir.h"
#include "tests/test_platform.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
using testing::FaultServer;

// The command runs under faketime, so the program's clock reads noon of that day; Check uses
// Tuesday unless told otherwise.
const std::string kTuesday = "faketime '2026-12-15 12:00:00' ";
const std::string kMonday = "faketime '2026-12-14 12:00:00' ";
// The first 20 bytes of a PNG, which the reports below name as "PNG, 20 bytes".
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
const std::string kGif("GIF89a\x84\x03\x1b\x01\0\0\0;", 14);  // 900 by 283

// Web sites on any host, reached as an HTTP proxy: each host and path
// answers as set, everything else 404.
class Sites {
 public:
  // A constructor, so that a reply names only the fields it sets.
  struct Reply {
    // With these defaults, Reply{404, "<p>no</p>"} is an HTML 404 with no Location header.
    Reply(int status = 200, std::string body = "", std::string contentType = "text/html",
          std::string location = "")
        : status(status),
          body(std::move(body)),
          contentType(std::move(contentType)),
          location(std::move(location)) {}
    int status;
    std::string body;
    std::string contentType;
    // Empty: no Location header is sent.
    std::string location;
  };

  Sites() {
    // Every GET, for any host and path, lands in this handler.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::string path = req.target;
      if (path.rfind("http://", 0) == 0) {
        const size_t slash = path.find('/', 7);
        path = slash == std::string::npos ? "/" : path.substr(slash);
      }
      // The lock is needed because httplib answers on its own threads while the test calls Set and
      // asked.
      std::lock_guard lock(mutex_);
      // Every request is recorded, whether or not it has a reply. The key is the Host header plus
      // the path, for example img.example/art/good1.png, the same form Set takes.
      asked_.push_back(req.get_header_value("Host") + path);
      const auto found = replies_.find(req.get_header_value("Host") + path);
      const Reply reply = found == replies_.end() ? Reply{404, "<p>no</p>"} : found->second;
      res.status = reply.status;
      if (!reply.location.empty()) res.set_header("Location", reply.location);
      res.set_content(reply.body, reply.contentType);
    });
    // A free loopback port is bound before serving starts, so port() is known as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The wait below keeps the child process from connecting before the server listens.
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Sites() {
    // stop makes listen_after_bind return; without it, join would wait forever.
    server_.stop();
    serving_.join();
  }

  void Set(const std::string& address, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[address] = std::move(reply);
  }
  // A copy taken under the lock, in the order the requests arrived.
  std::vector<std::string> asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> asked_;
};

class CheckProcessTest : public ::testing::Test {
 protected:
  testing::ProcessResult Check(int proxyPort, const std::string& options = "--check",
                               const std::string& clock = kTuesday) {
    // The command runs in the temporary directory with no display. The -u arguments unset the
    // https and all-proxy variables, and no_proxy is empty. So each plain http request the program
    // makes goes to proxyPort, whether a Sites proxy or a fault server listens there. TZ=UTC fixes
    // the zone that faketime's clock is read in.
    return testing::RunWithoutDisplay(
        dir_.path(),
        "-u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY TZ=UTC "
        "http_proxy=http://127.0.0.1:" +
            std::to_string(proxyPort) + " no_proxy=",
        clock + "'" + FUNNEX_BINARY + "' " + options);
  }

  // The report's row of |token|, without its line end.
  static std::string RowOf(const std::string& out, const std::string& token) {
    // Two spaces after the token keep it from matching a row whose token merely begins with it.
    const std::string start = token + "  ";
    size_t at = out.rfind("\n" + start);
    // A row on the first line has no newline before it, so it is tested for apart. Otherwise the
    // last line starting with the token is taken, one past its newline.
    at = out.compare(0, start.size(), start) == 0 ? 0 : (at == std::string::npos ? at : at + 1);
    if (at == std::string::npos) return "";
    // With no newline after the row, npos minus at is clamped by substr to the rest of the output.
    return out.substr(at, out.find('\n', at) - at);
  }

  // The program runs here, reading comics.ini and comic_in.htm and writing its output files.
  comics::testing::ScopedTempDir dir_;
};

// One strip for each thing that can go wrong, and a few that are fine.
TEST_F(CheckProcessTest, NamesTheCauseOfEachBrokenStrip) {
  struct Row {
    const char* token;
    std::string rule;   // the line of comics.ini after the token
    std::string page;   // the body of a 200 answer, when no other reply is given
    std::string image;  // the strip's image on img.example, relative to /art/; empty: none
    // What img.example answers for the image, used only when image is set.
    Sites::Reply imageReply;
    std::string expected;  // in the row
  };
  // Shared by the rows whose image is good.
  const Sites::Reply png{200, kPng, "image/png"};
  // The byte counts are the lengths of the page bodies: <img src="/art/good1.png"> is 26
  // characters, TWICE's two tags of 27 make 54, and <p>redesigned</p> is 17.
  const std::vector<Row> rows = {
      {"GOOD", "good.example|/|src=\"/art/", "<img src=\"/art/good1.png\">", "good1.png", png,
       "GOOD  good  http://good.example/ (HTTP 200, 26 bytes, "},
      {"TWICE", "twice.example|/|src=\"/art/",
       "<img src=\"/art/twice1.png\"><img src=\"/art/twice2.png\">", "twice1.png", png,
       "good  http://twice.example/ (HTTP 200, 54 bytes, "},
      {"TWICE", "", "", "", png, "[the marker is on the page 2 times, so the first is used]"},
      {"STALE", "stale.example|/|src=\"/art/", "<img src=\"/art/stale1.png\">", "stale1.png", png,
       "good  http://stale.example/ (HTTP 200"},
      {"STALE", "", "", "", png, "[unchanged for 5 days]"},
      {"GIFIMG",
       "gif.example|/|src=\"/art/",
       "<img src=\"/art/gif1.png\">",
       "gif1.png",
       {200, kGif, "image/gif"},
       "  image http://img.example/art/gif1.png: GIF, 14 bytes"},
      {"NOMARK", "nomark.example|/|src=\"/art/", "<p>redesigned</p>", "", png,
       "NOMARK  broken: the marker is not on the page  http://nomark.example/ (HTTP 200, 17 "
       "bytes, "},
      {"EMPTY", "empty.example|/|id=\"c\" src=\"|ADDRESS", "<img id=\"c\" src=\"\">", "", png,
       "EMPTY  broken: the cut is empty"},
      {"LONG", "long.example|/|src=\"/art/",
       "<img src=\"/art/" + std::string(2100, 'a') + ".png\">", "", png,
       "LONG  broken: the cut is too long"},
      {"LONG", "", "", "", png, "  id " + std::string(77, 'a') + "...  image "},
      {"MARKUP", "markup.example|/|src=\"/art/", "<img src=\"/art/x\"><b>y.png\">", "", png,
       "MARKUP  broken: the cut holds markup"},
      {"HTMLIMG",
       "htmlimg.example|/|src=\"/art/",
       "<img src=\"/art/h1.png\">",
       "h1.png",
       {200, "<html>gone</html>", "text/html"},
       "HTMLIMG  broken: the image: the address answers, but not with an image (HTTP 200, "
       "text/html)"},
      {"FAKEPNG",
       "fakepng.example|/|src=\"/art/",
       "<img src=\"/art/f1.png\">",
       "f1.png",
       {200, "hello", "image/png"},
       "FAKEPNG  broken: the image: the address answers, but not with an image: its first "
       "bytes are not PNG, JPEG, GIF or WebP (HTTP 200, image/png)"},
      {"ICON",
       "icon.example|/|src=\"/art/",
       "<img src=\"/art/i1.png\">",
       "i1.png",
       {200, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10", 24), "image/png"},
       "ICON  broken: the image: a 16 by 16 pixel image, too small to be a strip"},
      {"NOIMG",
       "noimg.example|/|src=\"/art/",
       "<img src=\"/art/n1.png\">",
       "n1.png",
       {404, "<p>no</p>", "text/html"},
       "NOIMG  broken: the image: nothing is there (HTTP 404)"},
  };
  // Answers other than a plain page.
  const struct {
    const char* token;
    std::string rule;
    Sites::Reply reply;
    std::string expected;
  } statuses[] = {
      {"FORBID",
       "forbid.example|/|src=\"/art/",
       {403, "<p>bot</p>"},
       "FORBID  broken: the site refuses automated requests (HTTP 403)  http://forbid.example/ "
       "(HTTP 403, 10 bytes, "},
      {"SLOWDOWN",
       "slowdown.example|/|src=\"/art/",
       {429, "<p>later</p>"},
       "SLOWDOWN  broken: the site refuses automated requests (HTTP 429)"},
      {"GONE",
       "gone.example|/strip|src=\"/art/",
       {404, "<p>no</p>"},
       "GONE  broken: nothing is there (HTTP 404)  http://gone.example/strip (HTTP 404"},
      {"DOWN",
       "down.example|/|src=\"/art/",
       {503, "<p>down</p>"},
       "DOWN  broken: the site has a server error (HTTP 503)"},
      {"MOVED",
       "moved.example|/|src=\"/art/",
       {301, "", "text/html", "http://newhome.example/"},
       "MOVED  broken: the site may have moved to newhome.example  http://moved.example/ -> "
       "http://newhome.example/ (HTTP 200, 10 bytes, "},
      {"WWW",
       "wwwonly.example|/|src=\"/art/",
       {301, "", "text/html", "http://www.wwwonly.example/"},
       "WWW  good  http://wwwonly.example/ -> http://www.wwwonly.example/ (HTTP 200"},
  };

  Sites sites;
  // Date rules, token|days|format, stand before the URL| line, and web rules,
  // token|host|path|marker, stand after it. On the 15th, DATEFILE's %Y gives 2026 and
  // DATEMISSING's %m gives 12.
  std::string ini = "DATEFILE|0|%Y\nDATEMISSING|0|%m\nURL|\n";
  std::string page = "<html><body>\n";
  for (const Row& row : rows) {
    if (row.rule.empty()) continue;  // a second expectation for the row above
    ini += std::string(row.token) + "|" + row.rule + "\n";
    // A rule ending in |ADDRESS has its token as the whole src on comic_in.htm. The others stand
    // in an img.example address as TOKEN.png.
    const bool address = row.rule.find("|ADDRESS") != std::string::npos;
    page += address ? "<img src=\"" + std::string(row.token) + "\">\n"
                    : "<img src=\"http://img.example/art/" + std::string(row.token) + ".png\">\n";
    const std::string host = row.rule.substr(0, row.rule.find('|'));
    // Each host's root answers 200 with the row's page.
    sites.Set(host + "/", {200, row.page});
    // The image sits under img.example/art/, named by the cut that replaces the token, such as
    // good1 from /art/good1.png.
    if (!row.image.empty()) sites.Set("img.example/art/" + row.image, row.imageReply);
  }
  for (const auto& status : statuses) {
    ini += std::string(status.token) + "|" + status.rule + "\n";
    page += "<img src=\"http://img.example/art/" + std::string(status.token) + ".png\">\n";
    const std::string host = status.rule.substr(0, status.rule.find('|'));
    // For gone.example|/strip|..., the host has 12 characters, so the path runs from index 13 to
    // the next '|': /strip.
    const std::string path = status.rule.substr(
        host.size() + 1, status.rule.find('|', host.size() + 1) - host.size() - 1);
    sites.Set(host + path, status.reply);
  }
  sites.Set("newhome.example/", {200, "<p>new</p>"});
  sites.Set("www.wwwonly.example/", {200, "<img src=\"/art/w1.png\">"});
  sites.Set("img.example/art/w1.png", png);
  // DATEFILE's address is a local file path, and DATEMISSING stands in an alt value and in the
  // path of a file that is not there.
  page +=
      "<img src=\"strips/DATEFILE.png\" alt=\"DATEMISSING\">\n"
      "<img src=\"strips/missing-DATEMISSING.png\">\n</body></html>\n";
  // The files are written with CRLF line ends.
  WriteBytes("comics.ini", comics::ToWindowsText(ini));
  WriteBytes("comic_in.htm", comics::ToWindowsText(page));
  std::filesystem::create_directory("strips");
  // The file DATEFILE's rule names on the 15th.
  WriteBytes("strips/2026.png", kPng);
  // History lines are token|date|id. stale1 was last new on the 10th, five days before the run,
  // while good1 is dated today.
  WriteBytes("strip_history.txt", "STALE|2026-12-10|stale1\r\nGOOD|2026-12-15|good1\r\n");

  const testing::ProcessResult result = Check(sites.port());
  // Any broken strip makes the exit status 1.
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  for (const Row& row : rows) {
    EXPECT_NE(RowOf(result.out, row.token).find(row.expected), std::string::npos)
        << row.expected << "\n"
        << result.out;
  }
  for (const auto& status : statuses) {
    EXPECT_NE(RowOf(result.out, status.token).find(status.expected), std::string::npos)
        << status.expected << "\n"
        << result.out;
  }
  // A strip whose cut failed shows NotFound; no image is asked for it.
  EXPECT_NE(
      RowOf(result.out, "NOMARK").find("  image http://img.example/art/NotFound.png: not asked"),
      std::string::npos)
      << result.out;
  for (const std::string& asked : sites.asked()) {
    EXPECT_EQ(asked.find("NotFound"), std::string::npos) << asked;
  }
  EXPECT_EQ(RowOf(result.out, "GOOD").find("unchanged"), std::string::npos);  // changed today
  EXPECT_EQ(RowOf(result.out, "WWW").find("moved"), std::string::npos);
  EXPECT_NE(RowOf(result.out, "DATEFILE")
                .find("DATEFILE  good  (date rule)  image "
                      "strips/2026.png: PNG, 20 bytes (a file)"),
            std::string::npos)
      << result.out;
  EXPECT_NE(
      RowOf(result.out, "DATEMISSING")
          .find("DATEMISSING  broken: the image: the file strips/missing-12.png is not there"),
      std::string::npos)
      << result.out;
  // Six good: GOOD, TWICE, STALE, GIFIMG, WWW and DATEFILE. The other 14 of the 20 rules are
  // broken, so a warning such as TWICE's or STALE's does not break a strip.
  EXPECT_NE(result.out.find("\n6 good, 14 broken\n"), std::string::npos) << result.out;
  // A check does not write the day's page.
  EXPECT_FALSE(std::filesystem::exists("comic_out.htm"));
}

// Failures below HTTP, each on a server of its own.
TEST_F(CheckProcessTest, NamesFailuresOfTheConnection) {
  // The strip's page is /strip on site.example, and its image address holds the token.
  WriteBytes("comics.ini", "URL|\r\nSTRIPID|site.example|/strip|src=\"/art/\r\n");
  WriteBytes("comic_in.htm", "<img src=\"http://site.example/art/STRIPID.gif\">\r\n");

  // ClosedPort's port is given as the proxy, and the row reports the failed connection as refused
  // or reset.
  comics::testing::ClosedPort refusing;
  testing::ProcessResult result = Check(refusing.port());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(RowOf(result.out, "STRIPID").find("broken: the connection was refused or reset"),
            std::string::npos)
      << result.out;

  {
    // The server promises 1000 bytes of body, sends four and resets the connection. A reset in
    // mid-answer gets the same cause as a refusal. The block stops this server before the next
    // one.
    FaultServer resetting([](int fd, const std::atomic<bool>&) {
      FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<img");
      FaultServer::Reset(fd);
    });
    result = Check(resetting.port());
    EXPECT_NE(RowOf(result.out, "STRIPID").find("broken: the connection was refused or reset"),
              std::string::npos)
        << result.out;
  }

  // The endpoint is made in the temporary directory, and made() is checked before its port is
  // used.
  testing::SelfSignedEndpoint endpoint(dir_.path(), "HTTP/1.1 200 OK\r\n\r\n");
  ASSERT_TRUE(endpoint.made());
  // The page request is redirected to https on the endpoint's port, so the failing connection is
  // the redirected one, reported as TLS failed.
  FaultServer redirecting([&endpoint](int fd, const std::atomic<bool>&) {
    FaultServer::Send(
        fd, "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" + std::to_string(endpoint.port()) +
                "/strip\r\nContent-Length: 0\r\n\r\n");
  });
  result = Check(redirecting.port());
  EXPECT_NE(RowOf(result.out, "STRIPID").find("broken: TLS failed"), std::string::npos)
      << result.out;
}

// A check on a Monday: nothing is written and the update server is not asked.
TEST_F(CheckProcessTest, AllGoodExitsZeroAndWritesNothing) {
  // The |ADDRESS rule puts the token as the whole src.
  WriteBytes("comics.ini", "URL|\r\nSTRIPID|site.example|/|src=\"|ADDRESS\r\n");
  WriteBytes("comic_in.htm", "<img src=\"STRIPID\">\r\n");
  // Each Pikora.ini line holds a name, the markup that picks a strip, and Y or N. The name Site &
  // Strip reappears in the JSON and on the HTML page.
  WriteBytes("Pikora.ini",
             "Other Strip|<img src=\"OTHERID\">|N\r\nSite & Strip|<img src=\"STRIPID\">|Y\r\n");
  Sites sites;
  // The page writes the address with &amp;, while the image is served only at a&b.png. So the
  // reference is resolved before the image is asked for, and the report shows a&b.png. The body is
  // 28 characters, the size in the row.
  sites.Set("site.example/", {200, "<img src=\"/art/a&amp;b.png\">"});
  sites.Set("site.example/art/a&b.png", {200, kPng, "image/png"});

  const testing::ProcessResult text = Check(sites.port(), "--check", kMonday);
  EXPECT_EQ(text.exitStatus, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("STRIPID  good  http://site.example/ (HTTP 200, 28 bytes, "),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("id http://site.example/art/a&b.png  image "
                          "http://site.example/art/a&b.png: PNG, 20 bytes\n1 good, 0 broken\n"),
            std::string::npos)
      << text.out;

  // The JSON object's keys come in a fixed order, so its start is compared whole.
  const testing::ProcessResult json = Check(sites.port(), "--check --json", kMonday);
  EXPECT_EQ(json.exitStatus, 0);
  EXPECT_EQ(json.out.rfind("{\"failure\":\"\",\"all\":false,\"ruleProblems\":[],\"strips\":[{"
                           "\"token\":\"STRIPID\",\"name\":\"Site & Strip\"",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"good\":true,\"cause\":\"good\",\"warnings\":[]}],\"good\":1,"
                          "\"broken\":0,\"notOnPage\":0}\n"),
            std::string::npos)
      << json.out;

  // --html writes comic_check.htm and prints its full path as the last line.
  const testing::ProcessResult html = Check(sites.port(), "--check --html", kMonday);
  EXPECT_EQ(html.exitStatus, 0);
  const std::string checkPage = (dir_.path() / "comic_check.htm").string();
  EXPECT_EQ(html.out.substr(html.out.size() - checkPage.size() - 1), checkPage + "\n");
  // The page names the strip as the catalogue does, with its token beside.
  EXPECT_NE(ReadBytes("comic_check.htm")
                .find("<tr><td>Site&#32;&&#32;Strip <small>STRIPID</small></td><td>good</td>"),
            std::string::npos)
      << ReadBytes("comic_check.htm");

  // A check writes none of the files a run writes.
  for (const char* written : {"comic_out.htm", "version.txt", "strip_history.txt"}) {
    EXPECT_FALSE(std::filesystem::exists(written)) << written;
  }
  // Every request went to site.example, so the check asked no other host.
  for (const std::string& asked : sites.asked()) {
    EXPECT_EQ(asked.rfind("site.example/", 0), 0u) << asked;
  }
}

// The lines of comics.ini that are not rules come first, and fail the
// check. A rule read from a line that lost a field and the line after it is
// one row, and its page is not asked.
TEST_F(CheckProcessTest, NamesTheLinesThatAreNotRules) {
  WriteBytes("comics.ini",
             "# my strips\r\nDAY|x|%d\r\nAHEAD|-1|%d\r\nURL|\r\nA|a.example|/\r\n"
             "B|b.example|/|m\r\n");
  WriteBytes("comic_in.htm", "<p>DAY AHEAD</p><img src=\"http://a.example/A.png\">\r\n");
  Sites sites;
  const testing::ProcessResult result = Check(sites.port());
  EXPECT_EQ(result.exitStatus, 1);
  // The whole output is compared. The line problems come first, then A's row, which names the id
  // NotFound and asks nothing.
  EXPECT_EQ(result.out,
            "comics.ini line 1: comments are not allowed: the line is read as a rule and "
            "spoils those after it: # my strips\n"
            "comics.ini line 2: the day count \"x\" is not a whole number (read as 0): "
            "DAY|x|%d\n"
            "comics.ini line 3: the day count -1 is negative: it counts days back, so the rule "
            "gives a day after today's: AHEAD|-1|%d\n"
            "comics.ini line 5: a web rule needs four fields, token|host|path|marker; this "
            "one runs on into the next line and spoils the rule there: A|a.example|/\n"
            "The strip chosen on comic_in.htm (funnex --check --all checks every rule of "
            "comics.ini):\n"
            "A  broken: line 5 of comics.ini is not a rule, and this rule runs on into the line "
            "after it  (not asked)  id NotFound  image http://a.example/NotFound.png: not asked\n"
            "0 good, 1 broken; 4 lines of comics.ini not read as meant\n");
  // No page was asked for, not even A's.
  EXPECT_TRUE(sites.asked().empty());
}

// By default the check asks only for the strips chosen on comic_in.htm;
// --all checks every rule, and the others say "not chosen".
TEST_F(CheckProcessTest, ChecksTheChosenStripsOrAll) {
  WriteBytes("comics.ini",
             "URL|\r\nCHOSENID|chosen.example|/|src=\"|ADDRESS\r\n"
             "OTHERID|other.example|/|src=\"|ADDRESS\r\n");
  // Only CHOSENID appears on comic_in.htm.
  WriteBytes("comic_in.htm", "<img src=\"CHOSENID\">\r\n");
  Sites sites;
  sites.Set("chosen.example/", {200, "<img src=\"/c.png\">"});
  sites.Set("chosen.example/c.png", {200, kPng, "image/png"});
  // o.png has no reply. Yet with --all, OTHERID's row reads "not chosen" and the exit status stays
  // 0, so a rule that was not chosen is not counted as broken.
  sites.Set("other.example/", {200, "<img src=\"/o.png\">"});

  const testing::ProcessResult chosen = Check(sites.port());
  EXPECT_EQ(chosen.exitStatus, 0) << chosen.out;
  EXPECT_EQ(chosen.out.rfind("The strip chosen on comic_in.htm (funnex --check --all checks every "
                             "rule of comics.ini):\nCHOSENID  good  ",
                             0),
            0u)
      << chosen.out;
  // Without --all, a rule that was not chosen gets no row.
  EXPECT_EQ(RowOf(chosen.out, "OTHERID"), "");
  EXPECT_NE(chosen.out.find("\n1 good, 0 broken\n"), std::string::npos) << chosen.out;
  for (const std::string& asked : sites.asked()) {
    EXPECT_EQ(asked.rfind("chosen.example/", 0), 0u) << asked;
  }

  const testing::ProcessResult all = Check(sites.port(), "--check --all");
  EXPECT_EQ(all.exitStatus, 0) << all.out;
  EXPECT_EQ(all.out.rfind("Every rule of comics.ini, chosen or not:\n", 0), 0u) << all.out;
  EXPECT_EQ(
      RowOf(all.out, "OTHERID").rfind("OTHERID  not chosen  http://other.example/ (HTTP 200", 0),
      0u)
      << all.out;
  // The summary counts it apart from good and broken.
  EXPECT_NE(all.out.find("\n1 good, 0 broken, 1 not chosen\n"), std::string::npos) << all.out;
}

// The check judges the image that the day's page shows: a run and the check
// on the same day and sites agree on every image, whether date rules, an
// identifier that needs escaping or tokens that other rules bring build it.
TEST_F(CheckProcessTest, JudgesTheImagesTheRunShows) {
  struct Case {
    const char* templateImage;
    const char* shown;  // as comic_out.htm writes it
    const char* asked;  // what a browser asks for, and the check judges
  } cases[] = {
      {"http://d.example/DATEPIC.png", "http://d.example/20261215.png", nullptr},
      {"http://w.example/WEEKDAYPIC.png", "http://w.example/daily.png", nullptr},
      {"http://id.example/art/PLAIN.png", "http://id.example/art/x7.png", nullptr},
      {"http://q.example/QUOTED.png", "http://q.example/it&#39;s.png", "http://q.example/it's.png"},
      {"http://n.example/DAYTOKEN.png", "http://n.example/n15.png", nullptr},
      {"http://l.example/EARLIER.png", "http://l.example/z9.png", nullptr},
  };
  // Traced: DATEPIC's %Y%m%d gives 20261215, and WEEKDAYPIC's format, with no % field, gives
  // daily. DAYTOKEN's STRIP%d gives STRIP15, a web rule's token, whose cut n15 fills the address.
  // EARLIER's cut from l.example's root is LATER, the token of the rule after it, whose own cut z9
  // ends up in the address.
  WriteBytes("comics.ini",
             "DATEPIC|0|%Y%m%d\r\nWEEKDAYPIC|1|daily\r\nDAYTOKEN|0|STRIP%d\r\nURL|\r\n"
             "PLAIN|id.example|/|/art/\r\nQUOTED|q.example|/|/art/\r\n"
             "STRIP15|n.example|/|/art/\r\nEARLIER|l.example|/|/art/\r\n"
             "LATER|l.example|/later|/art/\r\n");
  std::string page;
  for (const Case& c : cases) page += std::string("<img src=\"") + c.templateImage + "\">\r\n";
  WriteBytes("comic_in.htm", page);
  Sites sites;
  sites.Set("id.example/", {200, "<img src=\"/art/x7.png\">"});
  // The cut it's is written as it&#39;s in comic_out.htm, but the check reports the address a
  // browser asks for, with the plain quote.
  sites.Set("q.example/", {200, "<img src=\"/art/it's.png\">"});
  sites.Set("n.example/", {200, "<img src=\"/art/n15.png\">"});
  sites.Set("l.example/", {200, "<img src=\"/art/LATER.png\">"});
  sites.Set("l.example/later", {200, "<img src=\"/art/z9.png\">"});

  // A plain run with no options on Tuesday, through the same proxy, writes comic_out.htm.
  const testing::ProcessResult run =
      testing::RunWithoutDisplay(dir_.path(),
                                 "-u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY TZ=UTC "
                                 "http_proxy=http://127.0.0.1:" +
                                     std::to_string(sites.port()) + " no_proxy=",
                                 kTuesday + "'" + FUNNEX_BINARY + "'");
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  const std::string shown = ReadBytes("comic_out.htm");
  // The check runs on the same day against the same sites, and its JSON gives each judged image
  // under "image".
  const testing::ProcessResult check = Check(sites.port(), "--check --json");
  for (const Case& c : cases) {
    EXPECT_NE(shown.find(std::string("src=\"") + c.shown + "\""), std::string::npos)
        << c.shown << "\n"
        << shown;
    // A null asked means the browser asks for the address exactly as shown.
    const std::string asked = c.asked != nullptr ? c.asked : c.shown;
    EXPECT_NE(check.out.find("\"image\":\"" + asked + "\""), std::string::npos)
        << asked << "\n"
        << check.out;
  }
}

}  // namespace
}  // namespace funnex
