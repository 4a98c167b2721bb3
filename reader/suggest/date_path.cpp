/*
 * Recognizes a given date inside an image address and rewrites the address as a fixed prefix, a
 * date format and a fixed suffix. FindDatePath locates the path after the host and tries the base
 * date, the day before and the day after. For each, Split finds the written forms of that date and
 * rejects the address when what surrounds them looks like it changes daily or the file name holds
 * more than the date. It then builds the format from the date forms and the escaped text between
 * them, checked by formatting the date again.
 */
#include "reader/suggest/date_path.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "reader/core/date_rule_text.h"

namespace funnex::suggest {
namespace {

// Whole dates, then the parts that count beside one.
constexpr const char* kWholeDates[] = {"%Y%m%d", "%Y-%m-%d", "%Y_%m_%d",  "%Y/%m/%d", "%Y.%m.%d",
                                       "%m%d%Y", "%m-%d-%Y", "%d%m%Y",    "%d-%m-%Y", "%d.%m.%Y",
                                       "%y%m%d", "%m%d%y",   "%Y-%#m-%#d"};
// Parts are searched only on Split's second pass, after a whole date was found, so a lone year
// such as 2026 never yields a path.
constexpr const char* kDateParts[] = {"%Y/%m", "%Y-%m", "%Y_%m", "%Y"};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

struct Match {
  size_t at = 0;
  size_t length = 0;
  std::string format;
};

struct Form {
  std::string text;
  std::string format;
};

// The date's forms, the longest text first, so 20261215 is not read as 2026.
std::vector<Form> Forms(const std::tm& date, bool withParts) {
  std::vector<Form> forms;
  for (const char* format : kWholeDates) forms.push_back({FormatDate(format, date), format});
  if (withParts) {
    for (const char* format : kDateParts) forms.push_back({FormatDate(format, date), format});
  }
  // The sort is stable, so when two formats write the same text for this date, the one listed
  // first is tried first and wins.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const Form& a, const Form& b) { return a.text.size() > b.text.size(); });
  return forms;
}

// The forms of |date| in |address| from |from| on, each between non-digits.
std::vector<Match> FindForms(std::string_view address, size_t from,
                             const std::vector<Form>& forms) {
  std::vector<Match> matches;
  size_t i = from;
  while (i < address.size()) {
    bool matched = false;
    if (i == 0 || !IsDigit(address[i - 1])) {
      // The first form that fits is taken and scanning resumes after it, so matches never overlap
      // and come out in address order. With 2026-12-15, "/20261215.png" yields one 8-byte match
      // with format %Y%m%d.
      for (const Form& form : forms) {
        const size_t end = i + form.text.size();
        if (address.substr(i, form.text.size()) != form.text) continue;
        if (end < address.size() && IsDigit(address[end])) continue;
        matches.push_back({i, form.text.size(), form.format});
        i = end;
        matched = true;
        break;
      }
    }
    if (!matched) ++i;
  }
  return matches;
}

bool IsWholeDate(const std::string& format) {
  return std::find(std::begin(kWholeDates), std::end(kWholeDates), format) != std::end(kWholeDates);
}

// A run of three digits or more, or a code that mixes letters and digits.
bool LooksChanging(std::string_view literal) {
  size_t digits = 0;
  for (char c : literal) {
    digits = IsDigit(c) ? digits + 1 : 0;
    if (digits >= 3) return true;
  }
  size_t start = 0;
  while (start < literal.size()) {
    size_t end = start;
    bool letter = false, digit = false;
    while (end < literal.size() && std::isalnum(static_cast<unsigned char>(literal[end]))) {
      letter = letter || std::isalpha(static_cast<unsigned char>(literal[end]));
      digit = digit || IsDigit(literal[end]);
      ++end;
    }
    // A token is a run of letters and digits; one of six or more holding both, such as ab12cd,
    // counts as a code, while "v2" or "strip" does not.
    if (end - start >= 6 && letter && digit) return true;
    start = end + 1;
  }
  return false;
}

std::string EscapePercent(std::string_view literal) {
  std::string out;
  for (char c : literal) {
    out += c;
    // Doubling each percent sign keeps literal text between date parts from being read as a format
    // directive.
    if (c == '%') out += '%';
  }
  return out;
}

// Whether the file name at |fileStart| follows wholly from the date: a
// short fixed prefix glued to it ("kk", "ga_"), the date's forms with
// separators between them, and an extension. A word beside the date, such
// as the day's title ("2026-12-15-snowfall.png"), would be wrong tomorrow.
bool FileNameFollowsFromDate(std::string_view address, size_t fileStart,
                             const std::vector<Match>& matches) {
  const size_t end = std::min(address.find_first_of("?#", fileStart), address.size());
  std::vector<const Match*> inFile;
  for (const Match& m : matches) {
    if (m.at >= fileStart && m.at + m.length <= end) inFile.push_back(&m);
  }
  // With no match in the file name this also returns false, which keeps front() and back() below
  // off an empty list.
  if (std::none_of(inFile.begin(), inFile.end(),
                   [](const Match* m) { return IsWholeDate(m->format); }))
    return false;
  std::string_view prefix = address.substr(fileStart, inFile.front()->at - fileStart);
  if (!prefix.empty() && (prefix.back() == '-' || prefix.back() == '_')) prefix.remove_suffix(1);
  if (prefix.size() > 6 || !std::all_of(prefix.begin(), prefix.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      }))
    return false;
  for (size_t i = 1; i < inFile.size(); ++i) {
    const size_t from = inFile[i - 1]->at + inFile[i - 1]->length;
    const std::string_view between = address.substr(from, inFile[i]->at - from);
    if (between.size() > 1 || between.find_first_not_of("-_.") != std::string_view::npos)
      return false;
  }
  const size_t last = inFile.back()->at + inFile.back()->length;
  const std::string_view extension = address.substr(last, end - last);
  // For "ga_20261215.gif" the prefix loses its underscore, leaving two letters, and ".gif" has
  // four bytes; in "2026-12-15-snowfall.png" the text after the date starts with '-', so it fails.
  return extension.size() >= 2 && extension.size() <= 5 && extension[0] == '.' &&
         std::all_of(extension.begin() + 1, extension.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::optional<DatePath> Split(std::string_view address, size_t pathStart, const std::tm& date) {
  std::vector<Match> matches = FindForms(address, pathStart, Forms(date, false));
  // The first pass knows only whole dates, so an address without one stops here; the second adds
  // year and month parts beside it.
  if (matches.empty()) return std::nullopt;
  matches = FindForms(address, pathStart, Forms(date, true));
  if (std::none_of(matches.begin(), matches.end(),
                   [](const Match& m) { return IsWholeDate(m.format); }))
    return std::nullopt;
  // What the date leaves of the path must stay the same from day to day.
  size_t at = pathStart;
  for (const Match& m : matches) {
    if (LooksChanging(address.substr(at, m.at - at))) return std::nullopt;
    at = m.at + m.length;
  }
  if (LooksChanging(address.substr(at))) return std::nullopt;
  const size_t query = std::min(address.find_first_of("?#", pathStart), address.size());
  // pathStart holds a '/' and the query can only begin after it, so the search always finds a
  // slash.
  const size_t fileStart = address.rfind('/', query == 0 ? 0 : query - 1) + 1;
  if (!FileNameFollowsFromDate(address, fileStart, matches)) return std::nullopt;

  DatePath path;
  const size_t first = matches.front().at;
  const size_t last = matches.back().at + matches.back().length;
  path.prefix = address.substr(0, first);
  path.suffix = address.substr(last);
  at = first;
  for (const Match& m : matches) {
    path.format += EscapePercent(address.substr(at, m.at - at)) + m.format;
    at = m.at + m.length;
  }
  if (FormatDate(path.format, date) != address.substr(first, last - first)) return std::nullopt;
  if (last - first > kMaxDateRuleText) return std::nullopt;
  return path;
}

}  // namespace

std::optional<DatePath> FindDatePath(std::string_view address, const std::tm& baseDate) {
  const size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  const size_t pathStart = address.find('/', scheme + 3);
  if (pathStart == std::string_view::npos) return std::nullopt;
  // AddDays gets the negated offset, so offset 1 searches the day before the base date and -1 the
  // day after; the first offset that splits wins.
  for (int dayOffset : {0, 1, -1}) {
    if (auto path = Split(address, pathStart, AddDays(baseDate, -dayOffset))) {
      path->dayOffset = dayOffset;
      return path;
    }
  }
  return std::nullopt;
}

}  // namespace funnex::suggest
