#include "reader/core/rule_lines.h"

#include "reader/core/date_rule_text.h"
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const size_t bar = line.find('|');
    fields.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos) return fields;
    line.remove_prefix(bar + 1);
  }
}

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsComment(std::string_view line) {
  return line.front() == '#' || line.front() == ';' || line.substr(0, 2) == "//";
}

std::string WhyNotDateRule(std::string_view line, const std::tm& baseDate) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < 3) {
    return "a date rule needs three fields, name|days back|format; this one runs on into the "
           "next line";
  }
  if (fields[0].empty()) return "the name is empty";
  if (!IsWholeNumber(fields[1])) {
    return "the day count \"" + std::string(fields[1]) + "\" is not a whole number (read as 0)";
  }
  const size_t textStart = fields[0].size() + fields[1].size() + 2;
  const std::string_view text = line.substr(textStart);
  if (text.empty()) {
    return "the format is empty: the date rules end here and the next line is read as a web rule";
  }
  const std::string result = DateRuleText(fields[0], AtoiValue(fields[1]), text, baseDate);
  if (result.size() >= kMaxDateRuleText) {
    return "the text comes to " + std::to_string(kMaxDateRuleText) +
           " characters or more and is cut at " + std::to_string(kMaxDateRuleText);
  }
  return "";
}

std::string WhyNotUrlRule(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < 4) {
    return "a web rule needs four fields, token|host|path|marker; this one runs on into the "
           "next line and spoils the rule there";
  }
  static constexpr const char* kNames[] = {"token", "host", "path", "marker"};
  for (size_t i = 0; i < 4; ++i) {
    if (fields[i].empty()) {
      return std::string("the ") + kNames[i] + " is empty: the web rules end here";
    }
  }
  const std::string_view host = fields[1];
  if (host.find("://") != std::string_view::npos || host.find('/') != std::string_view::npos) {
    return "the host must be a bare name, without http:// or a path";
  }
  if (fields[2].front() != '/') return "the path must begin with \"/\"";
  return "";
}

}  // namespace

std::vector<RuleLineProblem> CheckRuleLines(std::string_view text, const std::tm& baseDate) {
  std::vector<RuleLineProblem> problems;
  bool urlRules = false;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    std::string why;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      why = "an empty line: the rule after it is read wrongly, and so may all that follow";
    } else if (IsComment(line)) {
      why = "comments are not allowed: the line is read as a rule and spoils those after it";
    } else if (!urlRules && line.substr(0, 4) == "URL|") {
      urlRules = true;
    } else if (!urlRules && line == "URL") {
      why = "the line that starts the web rules must read \"URL|\"";
      urlRules = true;
    } else {
      why = urlRules ? WhyNotUrlRule(line) : WhyNotDateRule(line, baseDate);
    }
    if (!why.empty()) problems.push_back({number, std::string(line), why});
  }
  return problems;
}

}  // namespace funnex
