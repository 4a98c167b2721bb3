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
#include "reader/core/strip_rules.h"
#include "tests/temp_dir.h"

namespace {

using comics::testing::ReadBytes;

const std::filesystem::path kSource = COMICS_SOURCE_DIR;

struct DemoRun {
  int exitStatus = -1;
  std::string out;
  std::string page;
};

// Runs the demo into |dest| with the clock starting at |clock| (UTC).
DemoRun RunDemo(const std::filesystem::path& dest, const std::string& clock) {
  const std::string command = "TZ=UTC DEMO_SERVER='" DEMO_SERVER_BINARY "' faketime -f '@" + clock +
                              "' '" + (kSource / "scripts" / "run_demo.sh").string() + "' '" +
                              dest.string() + "' '" FUNNEX_BINARY "' >'" +
                              (dest.parent_path() / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  DemoRun run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadBytes(dest.parent_path() / "out.txt");
  run.page = ReadBytes(dest / "comic_out.htm");
  return run;
}

// Every token of the demo's comics.ini.
std::vector<std::string> DemoTokens() {
  const std::string ini = comics::FromWindowsText(ReadBytes(kSource / "demo" / "comics.ini"));
  funnex::RuleReader file(ini);
  std::vector<std::string> tokens;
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
  for (size_t at = page.find(src); at != std::string::npos; at = page.find(src, at + 1)) {
    const size_t begin = at + src.size();
    const size_t end = page.find(alt, begin);
    const size_t nameEnd = page.find(forDay, end);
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
    const std::filesystem::path dest = dir.path() / std::string(day.clock).substr(0, 10);
    std::filesystem::create_directories(dest);
    const DemoRun run = RunDemo(dest / "comics", day.clock);
    ASSERT_EQ(run.exitStatus, 0) << run.out;

    for (const std::string& token : DemoTokens()) {
      EXPECT_EQ(run.page.find(token), std::string::npos) << token << " left on " << day.clock;
    }
    EXPECT_NE(run.page.find(day.dayText), std::string::npos) << run.page;
    EXPECT_EQ(run.page.find("New today!") != std::string::npos, day.sunday) << day.clock;
    EXPECT_NE(run.out.find("About to read web page for OLDTIMESID\n"
                           "Error parsing for the comic id from the web page.\n"
                           "Finished with OLDTIMESID\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Error parsing"), run.out.rfind("Error parsing")) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dest / "comics" / "ReadMe.txt"));

    const std::map<std::string, std::string> images = ImagesByStrip(run.page);
    std::vector<std::string> strips;
    for (const auto& image : images) strips.push_back(image.first);
    EXPECT_EQ(strips, (std::vector<std::string>{"Harbour Cat", "Lighthouse Log", "Pip and Parsnip",
                                                "Sunday Garden", "The Old Times"}));
    for (const auto& [strip, src] : images) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dest / "comics" / src))
          << strip << ": " << src << " on " << day.clock;
      EXPECT_EQ(src == "strips/NotFound.png", strip == "The Old Times") << strip << ": " << src;
    }
    imagesOfDay.push_back(images);
  }
  // Every live strip shows another picture on Sunday than on Tuesday.
  for (const auto& [strip, src] : imagesOfDay[0]) {
    if (strip == "The Old Times") continue;
    EXPECT_NE(src, imagesOfDay[1][strip]) << strip;
  }
}

}  // namespace
