/*
 * Checks comics.ini line by line for lines the rule reader would misread or read otherwise than
 * meant. CheckRuleLines cuts the text at LF and sorts each line as blank, comment, web-rule
 * separator or rule. For a rule it asks WhyNotDateRule or, once the separator is seen,
 * WhyNotUrlRule for a Fault, and a Fault with a reason becomes a RuleLineProblem. NotRulesWarning
 * then folds the problems that are no rule into one line of line numbers.
 */
#include "reader/core/rule_lines.h"

#include <utility>

#include "common/text_util.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

// Only the first three or four fields are looked at below, so a fifth one such as ADDRESS passes.
std::vector<std::string_view> Fields(std::string_view line) { return comics::Split(line, '|'); }

// One leading sign is allowed: "+7" and "-3" pass, while "", "-" and "7d" fail.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Needs a line that is not empty; CheckRuleLines tests for blank lines first.
bool IsComment(std::string_view line) {
  return line.front() == '#' || line.front() == ';' || line.substr(0, 2) == "//";
}

// What is wrong with a line: nothing when |why| is empty.
struct Fault {
  std::string why;
  bool notARule = false;
};

// NoRule marks a line the reader can't take as a rule at all; WrongRule marks one it reads, but
// not as meant.
Fault NoRule(std::string why) { return {std::move(why), true}; }
Fault WrongRule(std::string why) { return {std::move(why), false}; }

Fault WhyNotDateRule(std::string_view line, const std::tm& baseDate) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < 3) {
    return NoRule(
        "a date rule needs three fields, name|days back|format; this one runs on into the next "
        "line");
  }
  if (fields[0].empty()) return NoRule("the name is empty");
  if (!IsWholeNumber(fields[1])) {
    return WrongRule("the day count \"" + std::string(fields[1]) +
                     "\" is not a whole number (read as 0)");
  }
  // The text is all that follows the second "|", extra bars included: for "d|1|a|b" it starts at 1
  // + 1 + 2 = 4 and is "a|b".
  const size_t textStart = fields[0].size() + fields[1].size() + 2;
  const std::string_view text = line.substr(textStart);
  if (text.empty()) {
    return NoRule(
        "the format is empty: the date rules end here and the next line is read as a web rule");
  }
  const int days = AtoiValue(fields[1]);
  if (days < 0) {
    return WrongRule("the day count " + std::string(fields[1]) +
                     " is negative: it counts days back, so the rule gives a day after today's");
  }
  // The rule is worked out on the base date, so the length checked is that of the real text.
  const std::string result = DateRuleText(fields[0], days, text, baseDate);
  if (result.size() >= kMaxDateRuleText) {
    return WrongRule("the text comes to " + std::to_string(kMaxDateRuleText) +
                     " characters or more and is cut at " + std::to_string(kMaxDateRuleText));
  }
  return {};
}

Fault WhyNotUrlRule(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < 4) {
    return NoRule(
        "a web rule needs four fields, token|host|path|marker; this one runs on into the next "
        "line and spoils the rule there");
  }
  static constexpr const char* kNames[] = {"token", "host", "path", "marker"};
  // Fields are tested in order, so the first empty one is the one named.
  for (size_t i = 0; i < 4; ++i) {
    if (fields[i].empty()) {
      return NoRule(std::string("the ") + kNames[i] + " is empty: the web rules end here");
    }
  }
  const std::string_view host = fields[1];
  if (host.find("://") != std::string_view::npos || host.find('/') != std::string_view::npos) {
    return WrongRule("the host must be a bare name, without http:// or a path");
  }
  if (fields[2].front() != '/') return WrongRule("the path must begin with \"/\"");
  return {};
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::vector<RuleLineProblem> CheckRuleLines(std::string_view text, const std::tm& baseDate) {
  std::vector<RuleLineProblem> problems;
  bool urlRules = false;
  int number = 0;
  size_t lastRuleLine = 0;  // problems up to here stand before a line that is not blank
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    Fault fault;
    if (IsBlank(line)) {
      fault =
          NoRule("an empty line: the rule after it is read wrongly, and so may all that follow");
    } else if (IsComment(line)) {
      fault =
          NoRule("comments are not allowed: the line is read as a rule and spoils those after it");
    } else if (!urlRules && line.substr(0, 4) == "URL|") {
      urlRules = true;
    } else if (!urlRules && line == "URL") {
      fault = NoRule("the line that starts the web rules must read \"URL|\"");
      urlRules = true;
    } else {
      fault = urlRules ? WhyNotUrlRule(line) : WhyNotDateRule(line, baseDate);
    }
    if (!fault.why.empty()) {
      problems.push_back({number, std::string(line), std::move(fault.why), fault.notARule});
    }
    if (!IsBlank(line)) lastRuleLine = problems.size();
  }
  problems.resize(lastRuleLine);  // the empty lines at the end
  return problems;
}

std::string NotRulesWarning(const std::vector<RuleLineProblem>& problems) {
  // Past this many, the rest are counted, so the line stays a line.
  constexpr size_t kNamed = 5;
  std::vector<int> lines;
  for (const RuleLineProblem& problem : problems) {
    if (problem.notARule) lines.push_back(problem.line);
  }
  if (lines.empty()) return "";
  const std::string head = std::string(kRuleFile) + ": ";
  if (lines.size() == 1) {
    return head + "line " + std::to_string(lines[0]) + " is not a rule; funnex --check names it";
  }
  const size_t named = lines.size() > kNamed + 1 ? kNamed : lines.size() - 1;
  std::string text = head + "lines ";
  for (size_t i = 0; i < named; ++i) text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  text += named == lines.size() - 1 ? " and " + std::to_string(lines.back())
                                    : " and " + std::to_string(lines.size() - named) + " more";
  return text + " are not rules; funnex --check names them";
}

}  // namespace funnex
