#pragma once

// The strip history: per token, the identifier a run last found and the day
// it last changed, so that a check can tell a strip that stands still.
//
// The file holds one line per token, "token|YYYY-MM-DD|identifier", in
// Windows text. It is small and bounded; a file that can't be read, or
// lines that don't parse, are ignored, and the next run writes it anew.

#include <ctime>
#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "reader/core/run_day.h"  // DayNumber
#include <vector>

namespace funnex {

// The history's file, in the comics directory.
using comics::kStripHistoryFile;

// At most this many tokens are kept; the ones changed longest ago go first.
constexpr size_t kMaxHistoryEntries = 500;
// Longer identifiers are not recorded.
constexpr size_t kMaxHistoryIdentifier = 2000;

// The local calendar day of |time|.
long LocalDayNumber(std::time_t time);

class StripHistory {
 public:
  struct Entry {
    std::string token;
    std::string identifier;
    long changedDay = 0;
  };

  // The entries of |text| (line ends as LF); lines that don't parse are left out.
  static StripHistory Parse(std::string_view text);

  // The file's text, line ends as LF.
  std::string Text() const;

  // Records that |token| showed |identifier| on |day|. The day of the last
  // change stays when the identifier is the one recorded.
  void Record(const std::string& token, const std::string& identifier, long day);

  // The entry of |token|, or null.
  const Entry* Find(std::string_view token) const;

  // True once Record has changed what the history holds.
  bool changed() const { return changed_; }

 private:
  std::vector<Entry> entries_;
  bool changed_ = false;
};

// Reads kStripHistoryFile from the current directory; empty when it is
// missing or can't be read.
StripHistory ReadStripHistory();

// Writes |history| to kStripHistoryFile safely (a whole new file or the old
// one). False when it can't; nobody is told, as the page does not need it.
bool WriteStripHistory(const StripHistory& history);

}  // namespace funnex
