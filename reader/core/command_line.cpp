/*
 * Turns the program's argument list into FunnexOptions through one Parser: Run reads each argument
 * in turn, recording every option name in a set to reject repeats and writing values straight into
 * the options, then Check decides which command the options amount to and rejects options that
 * belong to different commands. A value may follow "=" in the same argument or come as the next
 * argument; --keep and --date values are parsed into a number and a calendar day. The first error
 * ends parsing, with one message in the caller's string. FunnexUsage holds the matching help text.
 */
#include "reader/core/command_line.h"

#include <charconv>
#include <set>
#include <string_view>

namespace funnex {
namespace {

bool ParseWhole(std::string_view text, int low, int high, int* value) {
  // At most five characters keeps every accepted text within int; from_chars accepts a leading
  // "-", which the range check then refuses for positive bounds.
  if (text.empty() || text.size() > 5) return false;
  int parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Trailing bytes fail: "12x" parses 12 but end stops before "x".
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// 2000 is a leap year, 1900 is not, 2024 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// YYYY-MM-DD, digits only, a day that exists.
bool ParseDay(std::string_view text, CalendarDay* day) {
  // Digits are checked here first, so ParseWhole never sees a sign.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  CalendarDay parsed;
  // The || chain runs left to right and stops at the first failure, so the month is already 1 to
  // 12 when DaysInMonth indexes its table; "2023-02-29" fails on the day, whose bound is 28.
  if (!ParseWhole(text.substr(0, 4), 1970, 9999, &parsed.year) ||
      !ParseWhole(text.substr(5, 2), 1, 12, &parsed.month) ||
      !ParseWhole(text.substr(8, 2), 1, DaysInMonth(parsed.year, parsed.month), &parsed.day)) {
    return false;
  }
  *day = parsed;
  return true;
}

// Walks the arguments; each option is seen once.
class Parser {
 public:
  Parser(const std::vector<std::string>& args, FunnexOptions* options, std::string* error)
      : args_(args), options_(options), error_(error) {}

  bool Run() {
    while (next_ < args_.size()) {
      if (!ReadOne()) return false;
    }
    return Check();
  }

 private:
  bool Fail(std::string message) {
    *error_ = std::move(message);
    return false;
  }

  // Splits "--name=value"; the value, if any, goes to |inlineValue_|.
  bool ReadOne() {
    std::string arg = args_[next_++];
    // Cleared for each argument so a value from an earlier "=" form cannot reach a later flag.
    inlineValue_.reset();
    // Only arguments beginning with "--" are split, so "-x=1" keeps its "=" and is reported whole.
    if (arg.rfind("--", 0) == 0) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        inlineValue_ = arg.substr(equals + 1);
        arg.resize(equals);
      }
    }
    // Keyed on the name without its value, so "--keep=3 --keep 4" counts as a repeat.
    if (!seen_.insert(arg).second) return Fail("option '" + arg + "' given twice");
    if (arg == "--help") return Flag(arg, [&] { help_ = true; });
    if (arg == "--check") return Flag(arg, [&] { check_ = true; });
    if (arg == "--all") return Flag(arg, [&] { options_->all = true; });
    if (arg == "--json") return Flag(arg, [&] { options_->json = true; });
    if (arg == "--html") return Flag(arg, [&] { options_->html = true; });
    if (arg == "--suggest") return Value(arg, &options_->suggest);
    if (arg == "--base") return Value(arg, &options_->base);
    if (arg == "--archive") return Value(arg, &options_->archiveDir);
    if (arg == "--keep") return Keep(arg);
    if (arg == "--date") return Date(arg);
    // A lone "-" is not taken as an option and falls through to the unexpected-argument message.
    if (arg.rfind("-", 0) == 0 && arg.size() > 1) return Fail("unknown option '" + arg + "'");
    return Fail("unexpected argument '" + arg + "'");
  }

  template <typename Set>
  bool Flag(const std::string& name, Set set) {
    if (inlineValue_) return Fail("option '" + name + "' takes no value");
    set();
    return true;
  }

  bool Value(const std::string& name, std::string* value) {
    if (inlineValue_) {
      *value = *inlineValue_;
    } else if (next_ < args_.size()) {
      *value = args_[next_++];
    } else {
      return Fail("option '" + name + "' needs a value");
    }
    // An empty value, as in "--base=", is refused like a missing one.
    if (value->empty()) return Fail("option '" + name + "' needs a value");
    return true;
  }

  bool Keep(const std::string& name) {
    std::string text;
    if (!Value(name, &text)) return false;
    int days = 0;
    if (!ParseWhole(text, 1, 36500, &days)) {
      return Fail("--keep takes a number of days from 1 to 36500, not '" + text + "'");
    }
    options_->keepDays = days;
    return true;
  }

  bool Date(const std::string& name) {
    std::string text;
    if (!Value(name, &text)) return false;
    CalendarDay day;
    if (!ParseDay(text, &day)) return Fail("--date takes a day as YYYY-MM-DD, not '" + text + "'");
    options_->date = day;
    return true;
  }

  // The options that belong to one command only.
  bool Check() {
    const bool suggest = !options_->suggest.empty();
    // Any of the run options marks a run, --keep alone included; the --keep check below reports
    // that case.
    const bool run = !options_->archiveDir.empty() || options_->date || options_->keepDays;
    if (help_) {
      // --help must be the only argument: "--help --all" fails here before any other check.
      if (args_.size() != 1) return Fail("--help takes no other option");
      options_->command = FunnexCommand::kHelp;
      return true;
    }
    // The bools add as 0 or 1, so any two of the three kinds fail together.
    if (check_ + suggest + run > 1) {
      return Fail("--check, --suggest and the options of a run go one at a time");
    }
    if ((options_->all || options_->json || options_->html) && !check_) {
      // When several are given without --check, the message names the first of --all, --json,
      // --html.
      const char* name = options_->all ? "--all" : options_->json ? "--json" : "--html";
      return Fail(std::string(name) + " goes with --check");
    }
    if (options_->json && options_->html) return Fail("--json and --html go one at a time");
    if (!options_->base.empty() && !suggest) return Fail("--base goes with --suggest");
    if (options_->keepDays && options_->archiveDir.empty()) {
      return Fail("--keep goes with --archive");
    }
    // With neither set, the command stays kRun from the reset options.
    if (check_) options_->command = FunnexCommand::kCheck;
    if (suggest) options_->command = FunnexCommand::kSuggest;
    return true;
  }

  // A reference: the vector must outlive the Parser, which holds here because ParseFunnexOptions
  // uses a temporary Parser.
  const std::vector<std::string>& args_;
  FunnexOptions* options_;
  std::string* error_;
  // Index of the next argument; Value also advances it when it takes the following argument as a
  // value.
  size_t next_ = 0;
  std::optional<std::string> inlineValue_;
  std::set<std::string> seen_;
  bool help_ = false;
  bool check_ = false;
};

}  // namespace

bool ParseFunnexOptions(const std::vector<std::string>& args, FunnexOptions* options,
                        std::string* error) {
  *options = FunnexOptions();
  return Parser(args, options, error).Run();
}

std::string FunnexUsage() {
  return "Usage: funnex [--archive DIR [--keep DAYS]] [--date YYYY-MM-DD]\n"
         "       funnex --check [--all] [--json | --html]\n"
         "       funnex --suggest ADDRESS\n"
         "       funnex --suggest FILE --base ADDRESS\n"
         "       funnex --help\n"
         "\n"
         "Without options, reads comic_in.htm and comics.ini in the current directory,\n"
         "writes the day's page comic_out.htm and opens it in the browser.\n"
         "\n"
         "  --archive DIR   also keep the day's strips in DIR: local copies of the images,\n"
         "                  a page per day, an index and an Atom feed\n"
         "  --keep DAYS     with --archive: remove archived days older than DAYS days\n"
         "  --date DAY      the date rules use DAY (YYYY-MM-DD) instead of today; URL rules\n"
         "                  still fetch the sites' current pages\n"
         "  --check         fetch the page and image of each strip chosen on comic_in.htm\n"
         "                  and say which work today, and why not; writes no page. Exit\n"
         "                  status 1 when any is broken\n"
         "  --all           with --check: every rule of comics.ini, chosen or not\n"
         "  --json          with --check: the rows as JSON\n"
         "  --html          with --check: write comic_check.htm and open it\n"
         "  --suggest ADDRESS\n"
         "                  propose comics.ini and Pikora.ini lines for the strip on a page\n"
         "  --base ADDRESS  with --suggest FILE: the address the saved page came from\n"
         "  --help          show this help\n";
}

}  // namespace funnex
