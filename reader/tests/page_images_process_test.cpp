// funnex --check and the archive against the same loopback sites: the
// image that --check judges for a strip is the one the day's page shows
// and the one the archive files, on a page written the ways that once
// made them differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "process_runner.h"
#include "test_images.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

namespace fs = std::filesystem;
using comics::testing::ReadBytes;
using comics::testing::WriteBytes;

// The image address in the row of |token| of funnex --check's report.
std::string JudgedImage(const std::string& report, const std::string& token) {
  const size_t row = report.find("\n" + token + "  ");
  if (row == std::string::npos) return "";
  const size_t image = report.find("  image ", row);
  const size_t end = report.find('\n', row + 1);
  if (image == std::string::npos || image > end) return "";
  const size_t begin = image + 8;
  return report.substr(begin, std::min(report.find(": ", begin), end) - begin);
}

// The bytes of each file of |dir|.
std::vector<std::string> FileContents(const fs::path& dir) {
  std::vector<std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir)) contents.push_back(ReadBytes(entry.path()));
  return contents;
}

TEST(PageImagesProcessTest, CheckJudgesTheImageThePageShowsAndTheArchiveFiles) {
  struct Strip {
    const char* token;
    const char* host;  // its site, whose page gives the identifier |id|
    const char* id;
    std::string lines;    // in comic_in.htm, |token| standing for the identifier
    std::string shown;    // the tag that shows it in comic_out.htm
    std::string address;  // the image it shows
  } strips[] = {
      {"CMTID", "cmt.example", "c1215",
       "<!-- its old home: <img src=\"http://old.example/art/CMTID.png\"> -->\r\n"
       "<p><img src=\"http://cmt.example/art/CMTID.png\"></p>\r\n",
       "<p><img src=\"http://cmt.example/art/c1215.png\"></p>",
       "http://cmt.example/art/c1215.png"},
      {"SLASHID", "slash.example", "s1215",
       "<p><img/src=\"http://slash.example/art/SLASHID.png\"></p>\r\n",
       "<p><img/src=\"http://slash.example/art/s1215.png\"></p>",
       "http://slash.example/art/s1215.png"},
      {"AMPID", "amp.example", "a1215",
       "<p><img src=\"http://amp.example/strip?id=AMPID&amp;size=big\"></p>\r\n",
       "<p><img src=\"http://amp.example/strip?id=a1215&amp;size=big\"></p>",
       "http://amp.example/strip?id=a1215&size=big"},
  };
  comics::testing::ScopedTempDir dir;
  testing::LoopbackServer sites;
  std::string rules = "URL|\r\n";
  std::string page = "<html><body>\r\n";
  std::map<std::string, std::string> served;  // address, bytes
  for (const Strip& s : strips) {
    rules += std::string(s.token) + "|" + s.host + "|/|src=\"/art/\r\n";
    page += s.lines;
    sites.SetFor(s.host, "/", {200, std::string("<img src=\"/art/") + s.id + ".png\">", 0,
                               "text/html"});
    served[s.address] = testing::PngOfSize(900, 283, s.token);
    const size_t path = s.address.find('/', 7);
    sites.SetFor(s.address.substr(7, path - 7), s.address.substr(path),
                 {200, served[s.address], 0, "image/png"});
  }
  // The commented-out image answers too, with a picture of its own.
  sites.SetFor("old.example", "/art/c1215.png",
               {200, testing::PngOfSize(900, 283, "old"), 0, "image/png"});
  page += "</body></html>\r\n";
  WriteBytes("comics.ini", rules);
  WriteBytes("comic_in.htm", page);

  const auto run = [&](const std::string& options) {
    return testing::RunWithoutDisplay(
        dir.path(),
        "-u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY TZ=UTC "
        "http_proxy=http://127.0.0.1:" +
            std::to_string(sites.port()) + " no_proxy=",
        "faketime '2026-12-15 12:00:00' '" FUNNEX_BINARY "' " + options);
  };
  const testing::ProcessResult check = run("--check");
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  const testing::ProcessResult archive = run("--archive arch");
  ASSERT_EQ(archive.exitStatus, 0) << archive.out << archive.err;
  EXPECT_NE(archive.out.find("Archived 3 of 3 images in "), std::string::npos) << archive.out;

  const std::string dayPage = ReadBytes("comic_out.htm");
  const std::vector<std::string> filed = FileContents("arch/2026-12-15");
  for (const Strip& s : strips) {
    SCOPED_TRACE(s.token);
    EXPECT_EQ(JudgedImage(check.out, s.token), s.address) << check.out;
    EXPECT_NE(dayPage.find(s.shown), std::string::npos) << dayPage;
    EXPECT_EQ(std::count(filed.begin(), filed.end(), served[s.address]), 1) << s.address;
  }
  for (const testing::LoopbackServer::Request& request : sites.requests()) {
    EXPECT_NE(request.host, "old.example") << request.path;
  }
}

}  // namespace
}  // namespace funnex
