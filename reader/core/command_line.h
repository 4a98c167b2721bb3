#pragma once

// Funnex's command line. Without arguments it makes the day's page exactly
// as it always has; everything else is asked for by an option.

#include <optional>
#include <string>
#include <vector>

namespace funnex {

enum class FunnexCommand {
  kRun,      // the day's page (the only command without arguments)
  kHelp,     // --help: the usage on standard output
  kCheck,    // --check [--all] [--json | --html]: which strips work today, and why not
  kSuggest,  // --suggest ADDRESS | --suggest FILE --base ADDRESS: rules from a page
};

// A calendar day as --date gives it.
struct CalendarDay {
  int year = 0;   // 1970 to 9999
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last day
  bool operator==(const CalendarDay&) const = default;
};

struct FunnexOptions {
  FunnexCommand command = FunnexCommand::kRun;
  // --check
  bool all = false;   // --all: every rule of comics.ini, not only the chosen strips
  bool json = false;  // --json: the rows as JSON
  bool html = false;  // --html: comic_check.htm, opened like the day's page
  // --suggest: an http(s) address, or a saved page's file when base is set.
  std::string suggest;
  std::string base;  // --base ADDRESS: the saved page's own address
  // A run: --archive DIR [--keep DAYS], --date YYYY-MM-DD.
  std::string archiveDir;           // empty: no archive
  std::optional<int> keepDays;      // --keep: days kept, 1 to 36500
  std::optional<CalendarDay> date;  // --date: the day the date rules use
};

// Reads |args| (the arguments after the program's name). False on bad usage,
// with |*error| set to one line that names the fault; |*options| is then
// undefined. Options may come in any order, each at most once; an option's
// value is the next argument, or follows "=" (--date=2026-12-14).
bool ParseFunnexOptions(const std::vector<std::string>& args, FunnexOptions* options,
                        std::string* error);

// The usage, several lines each ended by "\n", for --help.
std::string FunnexUsage();

// The one line that follows a usage error on standard error.
inline constexpr char kFunnexUsageHint[] = "Try 'funnex --help' for more information.";

}  // namespace funnex
