#pragma once

// The archive's own pages: a page per day, the index of days and the Atom
// feed. Each begins with a line that marks it as the archive's, so that
// pruning never touches a page of anyone else's.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// The first line of every day page the archive writes.
constexpr char kDayPageMark[] = "<!-- Funnex archive day -->";

// "Tuesday, December 15, 2026".
std::string LongDayName(long day);

// The archived page of |day|: the mark line, then |page| titled "Comics of"
// and the day's long name, with an empty navigation bar and the day's name
// as a heading right behind its first "<body>" (or at its top when it has
// none). SetDayNavigation fills the bar in.
std::string DayPage(std::string_view page, long day);

// Points |dayPage|'s navigation bar at the days before and after |day| and
// at the index. False when the page has no bar, as a page not written by
// DayPage; it is then left alone.
bool SetDayNavigation(std::string* dayPage, std::optional<long> before, std::optional<long> after);

// The index: every day of |days| (newest first), each with small pictures
// of its archived images, |images| (same order; file names in the day's
// folder), that lead to the day's page.
std::string IndexPage(const std::vector<long>& days,
                      const std::vector<std::vector<std::string>>& images);

// The Atom feed: an entry per day of |days| (newest first) linking its page;
// |updated| gives each entry's update time (seconds since 1970, UTC). The
// feed's own is that of its newest entry, or |now| when it has none. |base|
// is the archive's address ("file:///.../"), for ids.
std::string AtomFeed(const std::vector<long>& days, const std::vector<std::time_t>& updated,
                     const std::vector<size_t>& imageCounts, std::time_t now,
                     const std::string& base);

// |path| (absolute) as a file: address ending in "/", bytes outside the
// unreserved set and "/" percent-escaped.
std::string FileAddress(const std::string& path);

}  // namespace funnex
