/*
 * Builds the archive's HTML and Atom text from day numbers and file names, without reading the
 * disk. DayPage marks and retitles a day's page and leaves an empty navigation bar between two
 * comment markers. SetDayNavigation can later rewrite the text between those markers as often as
 * the neighbouring days change. IndexPage and AtomFeed take parallel vectors that must be as long
 * as days. FileAddress gives the base that the feed's ids are built on.
 */
#include "reader/archive/archive_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "reader/core/date_rule_text.h"
#include "reader/core/run_day.h"

namespace funnex {
namespace {

// Both markers stay in the page around the bar, so each later call finds and replaces only what
// lies between them.
constexpr char kNavBegin[] = "<!--archive-nav-->";
constexpr char kNavEnd[] = "<!--/archive-nav-->";
constexpr char kIndexMark[] = "<!-- Funnex archive index -->";

// The same name the store gives a day's page file, so the links here match the files on disk.
std::string DayPageName(long day) { return DayName(day) + ".htm"; }

// "1 strip", while "0 strips" and "3 strips" take the plural.
std::string Count(size_t images) {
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

// These are the four characters that matter in element text and in double-quoted attributes; an
// apostrophe passes unchanged.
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

// Where |name| ("<title>") first stands in |page|, in any case; npos if nowhere.
size_t FindNoCase(std::string_view page, std::string_view name, size_t from = 0) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // from is clamped to the page's size, so a start past the end gives npos instead of an invalid
  // iterator.
  auto it = std::search(page.begin() + static_cast<long>(std::min(from, page.size())), page.end(),
                        name.begin(), name.end(),
                        [&lower](char a, char b) { return lower(a) == lower(b); });
  return it == page.end() ? std::string_view::npos : static_cast<size_t>(it - page.begin());
}

// |page| with |title| as its title: the first <title>'s text replaced, or a
// title put in front when the page has none.
std::string Retitled(std::string_view page, const std::string& title) {
  const size_t open = FindNoCase(page, "<title>");
  // The close tag is looked for only after the open one. Without both, the new title goes in front
  // of the page.
  const size_t close = open == std::string_view::npos ? open : FindNoCase(page, "</title>", open);
  if (close == std::string_view::npos) return "<title>" + title + "</title>\n" + std::string(page);
  // The seven bytes of the original open tag are kept, so "<TITLE>x</TITLE>" keeps its spelling
  // with only the text replaced.
  return std::string(page.substr(0, open + 7)) + title + std::string(page.substr(close));
}

// A file name as an address's segment that needs no quoting either: bytes
// other than letters, digits, "-", "." and "_" percent-escaped.
std::string PercentEscaped(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) && c < 128) {
      out.push_back(static_cast<char>(c));
    } else if (c == '-' || c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[4];
      // For example, a space becomes "%20". The buffer holds the three characters and the
      // terminator.
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

constexpr char kIndexStyle[] =
    "<style>\n"
    "body{font-family:sans-serif;background:#f4f2ee;color:#222;margin:0 auto;max-width:1200px;"
    "padding:0 1em}\n"
    "h1{font-size:1.6em;margin:.8em 0}\n"
    ".day{background:#fff;border-radius:6px;box-shadow:0 1px 3px rgba(0,0,0,.18);"
    "margin:0 0 1em;padding:.6em 1em 1em}\n"
    ".day h2{font-size:1.1em;margin:.2em 0 .6em}\n"
    ".day h2 small{color:#777;font-weight:normal}\n"
    ".strips{display:flex;flex-wrap:wrap;gap:10px;align-items:flex-start}\n"
    ".strips img{display:block;max-height:120px;max-width:100%;height:auto;"
    "border:1px solid #ddd}\n"
    "</style>\n";

}  // namespace

std::string LongDayName(long day) {
  // Noon UTC of the day lies on the same day for the date rules' clock.
  return FormatDate("%A, %B %#d, %Y", BaseDate(static_cast<std::time_t>(day) * 86400 + 43200));
}

std::string DayPage(std::string_view page, long day) {
  const std::string name = LongDayName(day);
  const std::string titled = Retitled(page, "Comics of " + name);
  std::string out = std::string(kDayPageMark) + "\n";
  const std::string top = std::string(kNavBegin) + kNavEnd + "<h1 class=\"archive-day\">" + name +
                          "</h1>";
  // The search is exact and case-sensitive, so "<body class=...>" or "<BODY>" counts as none, and
  // the heading goes right after the mark line.
  const size_t body = titled.find("<body>");
  if (body == std::string::npos) {
    out += top + "\n";
    out += titled;
    return out;
  }
  out.append(titled, 0, body + 6);
  out += top;
  out.append(titled, body + 6);
  return out;
}

bool SetDayNavigation(std::string* dayPage, std::optional<long> before, std::optional<long> after) {
  const size_t begin = dayPage->find(kNavBegin);
  // The mark must start the page and the bar's begin marker must be present; otherwise nothing
  // changes.
  if (dayPage->rfind(kDayPageMark, 0) != 0 || begin == std::string::npos) return false;
  // inner lies just past the begin marker; sizeof counts the terminator, hence the -1.
  const size_t inner = begin + sizeof kNavBegin - 1;
  const size_t end = dayPage->find(kNavEnd, inner);
  if (end == std::string::npos) return false;
  std::string nav = "<p class=\"archive-nav\">";
  if (before) nav += "<a href=\"" + DayPageName(*before) + "\">&larr; " + DayName(*before) + "</a> | ";
  nav += "<a href=\"index.htm\">All days</a>";
  if (after) nav += " | <a href=\"" + DayPageName(*after) + "\">" + DayName(*after) + " &rarr;</a>";
  nav += "</p>";
  // Only the text between the markers is replaced. So the same neighbours give the same page each
  // time, which lets an unchanged page be recognised.
  dayPage->replace(inner, end - inner, nav);
  return true;
}

// images[i] belongs to days[i]. Each picture's src is the day's folder name plus its escaped file
// name, and each picture links to the day's page.
std::string IndexPage(const std::vector<long>& days,
                      const std::vector<std::vector<std::string>>& images) {
  std::string out = std::string(kIndexMark) +
                    "\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                    "<title>Comics archive</title>\n"
                    "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"feed.xml\">\n" +
                    kIndexStyle + "</head><body>\n<h1>Comics archive</h1>\n";
  for (size_t i = 0; i < days.size(); ++i) {
    const std::string page = DayPageName(days[i]);
    const std::string name = LongDayName(days[i]);
    out += "<section class=\"day\"><h2><a href=\"" + page + "\">" + name + "</a> <small>" +
           Count(images[i].size()) + "</small></h2>\n<div class=\"strips\">";
    for (const std::string& image : images[i]) {
      out += "<a href=\"" + page + "\"><img src=\"" + DayName(days[i]) + "/" +
             PercentEscaped(image) + "\" alt=\"A strip of " + name + "\" loading=\"lazy\"></a>";
    }
    out += "</div></section>\n";
  }
  if (days.empty()) out += "<p>No days yet.</p>\n";
  out += "<p><a href=\"feed.xml\">Atom feed</a></p>\n</body></html>\n";
  return out;
}

std::string AtomFeed(const std::vector<long>& days, const std::vector<std::time_t>& updated,
                     const std::vector<size_t>& imageCounts, std::time_t now,
                     const std::string& base) {
  // The feed's time is the newest entry's time, whichever position that entry holds.
  const std::time_t newest =
      updated.empty() ? now : *std::max_element(updated.begin(), updated.end());
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
      "<title>Comics archive</title>\n"
      "<id>" + XmlEscape(base) + "</id>\n"
      "<link rel=\"alternate\" type=\"text/html\" href=\"index.htm\"/>\n"
      "<updated>" + XmlTime(newest) + "</updated>\n"
      "<author><name>Funnex</name></author>\n";
  for (size_t i = 0; i < days.size(); ++i) {
    const std::string page = DayPageName(days[i]);
    const std::string title = LongDayName(days[i]);
    // An entry's id is the base followed by the page's file name, which is that page's own file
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
    if (c == '\\') {
      out.push_back('/');
    } else if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  // The trailing "/" lets the feed append a page name directly to form that page's address.
  if (out.back() != '/') out.push_back('/');
  return out;
}

}  // namespace funnex
