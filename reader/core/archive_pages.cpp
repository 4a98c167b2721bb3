#include "reader/core/archive_pages.h"

#include <cstdio>

#include "reader/core/date_rule_text.h"
#include "reader/core/run_day.h"

namespace funnex {
namespace {

constexpr char kNavBegin[] = "<!--archive-nav-->";
constexpr char kNavEnd[] = "<!--/archive-nav-->";
constexpr char kIndexMark[] = "<!-- Funnex archive index -->";

std::string DayPageName(long day) { return DayName(day) + ".htm"; }

std::string Count(size_t images) {
  // 1 gives "1 strip"; 0 and 3 give "0 strips" and "3 strips".
  return std::to_string(images) + (images == 1 ? " strip" : " strips");
}

std::string XmlTime(std::time_t t) {
  // The date rules' clock runs five hours behind UTC.
  const std::tm utc = BaseDate(t + 5 * 60 * 60);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string LongDayName(long day) {
  // Noon UTC of the day lies on the same day for the date rules' clock.
  return FormatDate("%A, %B %#d, %Y", BaseDate(static_cast<std::time_t>(day) * 86400 + 43200));
}

std::string DayPage(std::string_view page) {
  std::string out = std::string(kDayPageMark) + "\n";
  const std::string nav = std::string(kNavBegin) + kNavEnd;
  // Only a plain, lowercase "<body>" is found; a body tag with attributes or in capitals is
  // missed, and the markers then go on their own line right after the mark.
  const size_t body = page.find("<body>");
  if (body == std::string_view::npos) {
    out += nav + "\n";
    out += page;
    return out;
  }
  // body + 6 is just past "<body>", so the markers open the visible body.
  out += page.substr(0, body + 6);
  out += nav;
  out += page.substr(body + 6);
  return out;
}

bool SetDayNavigation(std::string* dayPage, std::optional<long> before, std::optional<long> after) {
  const size_t begin = dayPage->find(kNavBegin);
  // Refuses pages that do not start with the day page mark, so only pages made by DayPage are
  // touched.
  if (dayPage->rfind(kDayPageMark, 0) != 0 || begin == std::string::npos) return false;
  // sizeof counts the terminating NUL, hence the - 1.
  const size_t inner = begin + sizeof kNavBegin - 1;
  const size_t end = dayPage->find(kNavEnd, inner);
  if (end == std::string::npos) return false;
  std::string nav = "<p class=\"archive-nav\">";
  if (before) nav += "<a href=\"" + DayPageName(*before) + "\">&larr; " + DayName(*before) + "</a> | ";
  nav += "<a href=\"index.htm\">All days</a>";
  if (after) nav += " | <a href=\"" + DayPageName(*after) + "\">" + DayName(*after) + " &rarr;</a>";
  nav += "</p>";
  // Only the text between the markers is replaced and the markers stay, so calling again as
  // neighbours change swaps the links instead of stacking them.
  dayPage->replace(inner, end - inner, nav);
  return true;
}

std::string IndexPage(const std::vector<long>& days, const std::vector<size_t>& imageCounts) {
  std::string out = std::string(kIndexMark) +
                    "\n<html><head><title>Comics archive</title>"
                    "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"feed.xml\">"
                    "</head><body>\n<h1>Comics archive</h1>\n<ul>\n";
  for (size_t i = 0; i < days.size(); ++i) {
    out += "<li><a href=\"" + DayPageName(days[i]) + "\">" + LongDayName(days[i]) + "</a> (" +
           Count(imageCounts[i]) + ")</li>\n";
  }
  // An empty archive still gives a list with one item.
  if (days.empty()) out += "<li>No days yet.</li>\n";
  out += "</ul>\n<p><a href=\"feed.xml\">Atom feed</a></p>\n</body></html>\n";
  return out;
}

std::string AtomFeed(const std::vector<long>& days, const std::vector<std::time_t>& updated,
                     const std::vector<size_t>& imageCounts, std::time_t now,
                     const std::string& base) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
      "<title>Comics archive</title>\n"
      "<id>" + XmlEscape(base) + "</id>\n"
      "<link rel=\"alternate\" type=\"text/html\" href=\"index.htm\"/>\n"
      "<updated>" + XmlTime(now) + "</updated>\n"
      "<author><name>Funnex</name></author>\n";
  for (size_t i = 0; i < days.size(); ++i) {
    const std::string page = DayPageName(days[i]);
    const std::string title = LongDayName(days[i]);
    // With a base that ends in "/", as FileAddress returns, the entry id is the day page's full
    // address.
    out += "<entry>\n<title>" + title + "</title>\n<id>" + XmlEscape(base + page) +
           "</id>\n<link rel=\"alternate\" type=\"text/html\" href=\"" + page +
           "\"/>\n<updated>" + XmlTime(updated[i]) + "</updated>\n<summary>The strips of " +
           title + ": " + Count(imageCounts[i]) + ".</summary>\n</entry>\n";
  }
  out += "</feed>\n";
  return out;
}

std::string FileAddress(const std::string& path) {
  std::string out = "file://";
  if (path.empty() || path[0] != '/') out += "/";  // C:/... on Windows
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                       c == '/' || c == ':';
    // Backslashes become "/", so Windows separators read as path steps instead of being escaped.
    if (c == '\\') {
      out.push_back('/');
    } else if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[4];
      // Each other byte becomes "%" and two uppercase hex digits, a space giving "%20"; escape
      // holds those three bytes and the NUL.
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  if (out.back() != '/') out.push_back('/');
  return out;
}

}  // namespace funnex
