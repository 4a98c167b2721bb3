// The quickstart's demo run (scripts/run_demo.sh) as a user gets it: the
// real demo server and Funnex, on a clock set to a chosen day.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "reader/core/apply_rules.h"
#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;

// COMICS_SOURCE_DIR is set at build time; the demo's comics.ini, strips and run_demo.sh are read
// from the source tree, never from the temporary directory.
const std::filesystem::path kSource = COMICS_SOURCE_DIR;

// The outcome of one demo run: exitStatus is -1 unless the shell exited normally, out holds
// standard output and standard error together, and page holds comic_out.htm or "<missing>".
struct DemoRun {
  int exitStatus = -1;
  std::string out;
  std::string page;
};

// Runs the demo into |dest| with the clock starting at |clock| (UTC).
DemoRun RunDemo(const std::filesystem::path& dest, const std::string& clock) {
  // DEMO_SERVER_BINARY and FUNNEX_BINARY are string-literal macros pasted in. faketime -f '@clock'
  // starts the clock at that moment and lets it run on. out.txt goes beside |dest|, not inside it,
  // so it never shows among the demo's own files.
  const std::string command = "TZ=UTC DEMO_SERVER='" DEMO_SERVER_BINARY "' faketime -f '@" + clock +
                              "' '" + (kSource / "scripts" / "run_demo.sh").string() + "' '" +
                              dest.string() + "' '" FUNNEX_BINARY "' >'" +
                              (dest.parent_path() / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  DemoRun run;
  // A run killed by a signal gives -1, which the caller's ASSERT_EQ against 0 then reports with
  // the captured output.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadBytes(dest.parent_path() / "out.txt");
  run.page = ReadBytes(dest / "comic_out.htm");
  return run;
}

// Every token of the demo's comics.ini.
std::vector<std::string> DemoTokens() {
  // The ini is turned from Windows text before parsing, as Funnex reads it.
  const std::string ini = comics::FromWindowsText(ReadBytes(kSource / "demo" / "comics.ini"));
  funnex::RuleReader file(ini);
  std::vector<std::string> tokens;
  // Both loops share one reader, so the URL rules are read from where the date rules stopped.
  funnex::DateRule date;
  while (funnex::ReadDateRule(file, date)) tokens.push_back(date.name);
  funnex::UrlRule url;
  while (funnex::ReadUrlRule(file, url)) tokens.push_back(url.token);
  return tokens;
}

// The src of every <img> of |page|, by the alt text's strip name.
std::map<std::string, std::string> ImagesByStrip(const std::string& page) {
  std::map<std::string, std::string> images;
  const std::string src = "<img src=\"", alt = "\" alt=\"", forDay = " for ";
  // Each search restarts one byte past the last match, so every <img> is visited once.
  for (size_t at = page.find(src); at != std::string::npos; at = page.find(src, at + 1)) {
    const size_t begin = at + src.size();
    const size_t end = page.find(alt, begin);
    // The strip name runs from alt=" up to " for ". For example, <img src="strips/a.png"
    // alt="Harbour Cat for Tuesday, December 15"> gives images["Harbour Cat"] = "strips/a.png".
    const size_t nameEnd = page.find(forDay, end);
    // When end is npos, searching from npos also gives npos, so this one test covers both misses.
    if (end == std::string::npos || nameEnd == std::string::npos) {
      ADD_FAILURE() << "unexpected <img> at " << page.substr(at, 80);
      break;
    }
    const size_t nameBegin = end + alt.size();
    images[page.substr(nameBegin, nameEnd - nameBegin)] = page.substr(begin, end - begin);
  }
  return images;
}

TEST(DemoRunTest, EveryStripButTheDeadOneShowsAndChangesWithTheDay) {
  comics::testing::ScopedTempDir dir;
  struct Day {
    const char* clock;
    const char* dayText;
    bool sunday;
  } days[] = {
      {"2026-12-15 12:00:00", "for Tuesday, December 15\"", false},
      {"2026-12-20 12:00:00", "for Sunday, December 20\"", true},
      // Funnex's Monday update check goes to the demo server too.
      {"2026-12-14 12:00:00", "for Monday, December 14\"", false},
  };
  std::vector<std::map<std::string, std::string>> imagesOfDay;
  for (const Day& day : days) {
    // Each day runs in a directory named after the date part of its clock, such as "2026-12-15",
    // so the three runs never share files.
    const std::filesystem::path dest = dir.path() / std::string(day.clock).substr(0, 10);
    std::filesystem::create_directories(dest);
    const DemoRun run = RunDemo(dest / "comics", day.clock);
    ASSERT_EQ(run.exitStatus, 0) << run.out;

    // After substitution, no rule name or URL token may be left on the page.
    for (const std::string& token : DemoTokens()) {
      EXPECT_EQ(run.page.find(token), std::string::npos) << token << " left on " << day.clock;
    }
    EXPECT_NE(run.page.find(day.dayText), std::string::npos) << run.page;
    // "New today!" must appear on the Sunday row and on no other.
    EXPECT_EQ(run.page.find("New today!") != std::string::npos, day.sunday) << day.clock;
    // Standard error, with the cause, comes in between.
    EXPECT_NE(run.out.find("About to read web page for OLDTIMESID\n"
                           "Error parsing for the comic id from the web page.\n"
                           "www.oldtimes.example: the site has a server error (HTTP 502)\n"
                           "Finished with OLDTIMESID\n"),
              std::string::npos)
        << run.out;
    // The first and last "Error parsing" are the same, so the dead strip's error is printed once
    // only.
    EXPECT_EQ(run.out.find("Error parsing"), run.out.rfind("Error parsing")) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dest / "comics" / "ReadMe.txt"));

    const std::map<std::string, std::string> images = ImagesByStrip(run.page);
    std::vector<std::string> strips;
    for (const auto& image : images) strips.push_back(image.first);
    // The map's keys come out sorted, so this list is in alphabetical order.
    EXPECT_EQ(strips, (std::vector<std::string>{"Harbour Cat", "Lighthouse Log", "Pip and Parsnip",
                                                "Sunday Garden", "The Old Times"}));
    for (const auto& [strip, src] : images) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dest / "comics" / src))
          << strip << ": " << src << " on " << day.clock;
      // The NotFound.png placeholder belongs to The Old Times and to no live strip.
      EXPECT_EQ(src == "strips/NotFound.png", strip == "The Old Times") << strip << ": " << src;
    }
    imagesOfDay.push_back(images);
  }
  // Every live strip shows another picture on Sunday than on Tuesday.
  for (const auto& [strip, src] : imagesOfDay[0]) {
    // The dead strip shows the same placeholder every day, so it is left out of the comparison.
    if (strip == "The Old Times") continue;
    EXPECT_NE(src, imagesOfDay[1][strip]) << strip;
  }
}

// funnex --check on the demo: the four live strips are good, and the dead
// site's strip is broken with the status its host answers.
TEST(DemoRunTest, CheckFindsFourGoodStripsAndTheDeadOne) {
  comics::testing::ScopedTempDir dir;
  const std::filesystem::path dest = dir.path() / "comics";
  std::filesystem::create_directories(dest / "strips");
  for (const char* file : {"comics.ini", "comic_in.htm", "version.txt"}) {
    std::filesystem::copy(kSource / "demo" / file, dest / file);
  }
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "demo" / "strips")) {
    std::filesystem::copy(entry.path(), dest / "strips" / entry.path().filename());
  }
  // The demo server on a port of its own, Funnex through it as a proxy.
  comics::testing::WriteBytes(
      dest / "check.sh",
      "'" DEMO_SERVER_BINARY
      "' 120 > port &\n"
      "server=$!\n"
      "for i in $(seq 200); do p=$(head -n 1 port); [ -n \"$p\" ] && break; sleep 0.05; done\n"
      "TZ=UTC faketime '2026-12-15 12:00:00' env -u DISPLAY -u WAYLAND_DISPLAY -u all_proxy "
      "-u ALL_PROXY -u https_proxy -u HTTPS_PROXY http_proxy=http://127.0.0.1:$p no_proxy= "
      "NO_PROXY= '" FUNNEX_BINARY
      "' --check > out.txt 2>&1\n"
      "status=$?\n"
      "kill $server; wait $server\n"
      "exit $status\n");
  // The script starts the demo server in the background and polls its port file up to 200 times at
  // 0.05 s. It runs Funnex with the server as its HTTP proxy, with the other proxy and display
  // variables removed. It then stops the server and exits with Funnex's status.
  const int status = std::system(("cd '" + dest.string() + "' && bash check.sh").c_str());
  // A leading newline lets every expected line be matched after "\n", the first line included.
  const std::string out = "\n" + ReadBytes(dest / "out.txt");
  // Exit status 1 is expected, because one strip is broken.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
  for (const char* good : {"HARBOURCATID  good  ", "PIPID  good  ", "GARDENID  good  ",
                           "LIGHTHOUSEDAY  good  (date rule)  image strips/lighthouse-Tue.png"}) {
    EXPECT_NE(out.find(std::string("\n") + good), std::string::npos) << good << "\n" << out;
  }
  EXPECT_NE(out.find("\nOLDTIMESID  broken: the site has a server error (HTTP 502)  "
                     "http://www.oldtimes.example/today (HTTP 502, "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n4 good, 1 broken\n"), std::string::npos) << out;
  // --check only reports and writes no page.
  EXPECT_FALSE(std::filesystem::exists(dest / "comic_out.htm"));
}

}  // namespace
