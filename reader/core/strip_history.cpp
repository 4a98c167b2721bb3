/*
 * Keeps, per token, the identifier last found and the day number it last changed, as
 * "token|YYYY-MM-DD|identifier" lines. ReadStripHistory loads the file and hands its LF text to
 * Parse. A run then calls Record per token, and WriteStripHistory writes Text() back in Windows
 * text. DayNumber and FormatDay convert between dates and day counts, so stored and compared days
 * share one scheme.
 */
#include "reader/core/strip_history.h"

#include <algorithm>
#include <cstdio>

#include "common/text_file.h"

namespace funnex {
namespace {

// A file larger than this is not a history this program wrote.
constexpr size_t kMaxFileSize = 2 << 20;

// Accepts ASCII digits only, so empty text, a sign or a space fails. Callers pass at most four
// characters, so the value cannot overflow.
bool ReadNumber(std::string_view text, int* value) {
  if (text.empty()) return false;
  *value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

// Zero padding gives ten characters for any year from 0 to 9999, the only form ReadDay accepts.
std::string FormatDay(long day) {
  // The inverse of DayNumber (civil_from_days).
  day += 719468;
  const long era = (day >= 0 ? day : day - 146096) / 146097;
  const long dayOfEra = day - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  const long dayOfMonth = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, dayOfMonth);
  return text;
}

// "YYYY-MM-DD" as a day number; false for anything else.
bool ReadDay(std::string_view text, long* day) {
  int year = 0, month = 0, dayOfMonth = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !ReadNumber(text.substr(0, 4), &year) || !ReadNumber(text.substr(5, 2), &month) ||
      !ReadNumber(text.substr(8, 2), &dayOfMonth) || month < 1 || month > 12 || dayOfMonth < 1 ||
      dayOfMonth > 31) {
    return false;
  }
  *day = DayNumber(year, month, dayOfMonth);
  // A field such as 31 April passes the range checks above but reformats as 1 May, so it fails
  // here.
  return FormatDay(*day) == text;  // no 30 February
}

// The first bar ends a token, so a token holds no bar or newline. The identifier is everything
// after the second bar, so it may hold bars but no line end, and it must be 1 to
// kMaxHistoryIdentifier characters long.
bool Fits(std::string_view token, std::string_view identifier) {
  return !token.empty() && token.find('|') == std::string_view::npos &&
         token.find('\n') == std::string_view::npos && !identifier.empty() &&
         identifier.size() <= kMaxHistoryIdentifier &&
         identifier.find('\n') == std::string_view::npos &&
         identifier.find('\r') == std::string_view::npos;
}

}  // namespace

long DayNumber(int year, int month, int day) {
  // Days from civil, proleptic Gregorian.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Takes the calendar date in the local time zone, then counts it as DayNumber does.
long LocalDayNumber(std::time_t time) {
  const std::tm local = *std::localtime(&time);
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

StripHistory StripHistory::Parse(std::string_view text) {
  StripHistory history;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t bar1 = line.find('|');
    const size_t bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    // A line with fewer than two bars is skipped; a last line without a newline is still read.
    if (bar2 == std::string_view::npos) continue;
    Entry entry;
    entry.token = line.substr(0, bar1);
    entry.identifier = line.substr(bar2 + 1);
    // A bad date, fields that Fits rejects, or a repeated token skip the line, so a token's first
    // line wins. Lines beyond kMaxHistoryEntries are dropped, and changed_ stays false.
    if (!ReadDay(line.substr(bar1 + 1, bar2 - bar1 - 1), &entry.changedDay) ||
        !Fits(entry.token, entry.identifier) || history.Find(entry.token) != nullptr) {
      continue;
    }
    if (history.entries_.size() < kMaxHistoryEntries) history.entries_.push_back(std::move(entry));
  }
  return history;
}

std::string StripHistory::Text() const {
  std::string text;
  for (const Entry& entry : entries_) {
    text += entry.token + "|" + FormatDay(entry.changedDay) + "|" + entry.identifier + "\n";
  }
  return text;
}

void StripHistory::Record(const std::string& token, const std::string& identifier, long day) {
  if (!Fits(token, identifier)) return;
  for (Entry& entry : entries_) {
    if (entry.token != token) continue;
    if (entry.identifier != identifier) {
      entry.identifier = identifier;
      entry.changedDay = day;
      changed_ = true;
    }
    return;
  }
  // Only a new token grows the list. When the list is full, the entry with the smallest changedDay
  // is removed, the first one on a tie.
  if (entries_.size() >= kMaxHistoryEntries) {
    const auto oldest = std::min_element(
        entries_.begin(), entries_.end(),
        [](const Entry& a, const Entry& b) { return a.changedDay < b.changedDay; });
    entries_.erase(oldest);
  }
  entries_.push_back({token, identifier, day});
  changed_ = true;
}

const StripHistory::Entry* StripHistory::Find(std::string_view token) const {
  for (const Entry& entry : entries_) {
    if (entry.token == token) return &entry;
  }
  return nullptr;
}

StripHistory ReadStripHistory() {
  std::string bytes;
  // A file over kMaxFileSize, 2 MiB, counts as unreadable and gives an empty history.
  if (!comics::ReadWholeFile(kStripHistoryFile, &bytes) || bytes.size() > kMaxFileSize) return {};
  return StripHistory::Parse(comics::FromWindowsText(bytes));
}

bool WriteStripHistory(const StripHistory& history) {
  return comics::WriteFileSafely(kStripHistoryFile, comics::ToWindowsText(history.Text()))
             .failure == comics::WriteFailure::kNone;
}

}  // namespace funnex
