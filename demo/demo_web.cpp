#include "demo/demo_web.h"

#include <string_view>

namespace demo {
namespace {

// Days are counted on the reader's clock, five hours behind UTC.
constexpr std::time_t kClockOffset = 5 * 60 * 60;
constexpr int kEpisodes = 4;  // strips drawn per site: <prefix>1 to <prefix>4

constexpr unsigned kDaily = 0x7F;
constexpr unsigned kMondayWednesdayFriday = (1 << 1) | (1 << 3) | (1 << 5);
constexpr unsigned kSunday = 1 << 0;

struct Site {
  const char* host;
  const char* path;
  unsigned publishingDays;  // bit n: weekday n, Sunday = 0
  const char* prefix;       // of the identifier; the episode number follows
  const char* page;         // "@ID@" stands for the identifier
};

const Site kSites[] = {
    {"www.harbourcat.example", "/", kDaily, "harbourcat-",
     R"(<!DOCTYPE html>
<html><head><title>Harbour Cat</title>
<link rel="stylesheet" href="/style.css"></head>
<body>
<div class="masthead"><img src="/images/masthead.png" alt="Harbour Cat"></div>
<div class="comic"><img id="strip" src="/strips/@ID@.png" alt="Today's Harbour Cat"></div>
<div class="nav"><a href="/archive"><img src="/images/archive.png" alt="Archive"></a></div>
</body></html>
)"},
    {"www.pipandparsnip.example", "/", kMondayWednesdayFriday, "pip-",
     R"(<!DOCTYPE html>
<html><head><title>Pip and Parsnip</title>
<meta property="og:image" content="https://www.pipandparsnip.example/strips/share-card.png">
</head>
<body>
<header><img src="https://www.pipandparsnip.example/strips/logo.png" alt="Pip and Parsnip"></header>
<main><img class="strip" src="https://www.pipandparsnip.example/strips/@ID@.png" alt="Pip and Parsnip"></main>
<footer>New strips on Mondays, Wednesdays and Fridays.</footer>
</body></html>
)"},
    {"www.sundaygarden.example", "/latest", kSunday, "garden-",
     R"(<!DOCTYPE html>
<html><head><title>Sunday Garden</title></head>
<body>
<p><img src="/art/watering-can.png" alt=""> A new garden every Sunday.</p>
<div><img class="sunday" src="/art/@ID@.png" alt="This week's garden"></div>
<p><img src="/art/thumbs/garden-older.png" alt="Older gardens"></p>
</body></html>
)"},
};

constexpr char kDeadHost[] = "www.oldtimes.example";

// Funnex asks the update server on Mondays; the demo's answers with the
// numbers of demo/version.txt, so there is nothing to update.
constexpr char kUpdateHost[] = DEMO_UPDATE_HOST;
constexpr char kVersionPath[] = "/Software/comicversion.htm";
constexpr char kVersionPage[] = "<html><body>program1. data1. updater1.</body></html>\n";

// 1 January 1970, day 0, was a Thursday (weekday 4).
int WeekdayOf(long day) { return static_cast<int>((day + 4) % 7); }

bool Publishes(const Site& site, long day) {
  return (site.publishingDays & (1u << WeekdayOf(day))) != 0;
}

// How many strips |site| has published from day 0 up to |today|, so the
// episode moves on by one with every publishing day.
long StripsPublished(const Site& site, long today) {
  long count = 0;
  for (int weekday = 0; weekday < 7; ++weekday) {
    if ((site.publishingDays & (1u << weekday)) != 0) count += today / 7;
  }
  for (long day = today - today % 7; day <= today; ++day) {
    if (Publishes(site, day)) ++count;
  }
  return count;
}

// The page shows the latest strip: the episode of the last publishing day.
std::string PageFor(const Site& site, long today) {
  const std::string id = site.prefix + std::to_string(StripsPublished(site, today) % kEpisodes + 1);
  std::string page = site.page;
  const std::string_view placeholder = "@ID@";
  for (size_t at = page.find(placeholder); at != std::string::npos;
       at = page.find(placeholder, at + id.size())) {
    page.replace(at, placeholder.size(), id);
  }
  return page;
}

}  // namespace

DemoReply AnswerDemoRequest(const std::string& host, const std::string& path, std::time_t now) {
  if (host == kDeadHost) return {502, "<html><title>502 Bad Gateway</title></html>"};
  if (host == kUpdateHost && path == kVersionPath) return {200, kVersionPage};
  bool known = false;
  for (const Site& site : kSites) {
    if (host != site.host) continue;
    known = true;
    if (path == site.path)
      return {200, PageFor(site, static_cast<long>((now - kClockOffset) / 86400))};
  }
  if (!known) return {403, "<html><title>403 Forbidden: not a demo host</title></html>"};
  return {404, "<html><title>404 Not Found</title></html>"};
}

}  // namespace demo
