/*
 * Works on comics.ini text split into string_views that point into the caller's text, so those
 * lines must not outlive that text. RuleTokens collects the first fields of the lines. UniqueToken
 * finds a variant of a token that overlaps none of them. AddRules splices a date rule in before
 * the URL line and a web rule in after the last non-blank line. ReadsRules then confirms, through
 * Funnex's rule reader, that both new rules are read.
 */
#include "selector/core/rule_additions.h"

#include <algorithm>

#include "reader/core/rule_file.h"

namespace pikora {
namespace {

constexpr std::string_view kUrlLine = "URL";

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // A last line without '\n' is still taken, and a final '\n' adds no empty line: "a\nb\n" gives
    // {"a", "b"}.
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// A line without '|' is its own first field.
std::string_view FirstField(std::string_view line) { return line.substr(0, line.find('|')); }

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool Clashes(const std::string& token, const std::vector<std::string>& taken) {
  return std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
    // Overlap counts in either direction, so "DAY" and "DAYLONG" clash; empty taken tokens clash
    // with nothing.
    return !other.empty() &&
           (token.find(other) != std::string::npos || other.find(token) != std::string::npos);
  });
}

// Where the number goes: before a known ending, else before the last letter.
size_t EndingStart(const std::string& token) {
  // The ending must be shorter than the token: "COMICID" gives 5, while "ID" alone gives 1, the
  // place before its last letter.
  for (std::string_view ending : {"ID", "IMG", "PATH", "DATE"}) {
    if (token.size() > ending.size() && token.ends_with(ending))
      return token.size() - ending.size();
  }
  return token.empty() ? 0 : token.size() - 1;
}

}  // namespace

std::vector<std::string> RuleTokens(std::string_view rulesText) {
  std::vector<std::string> tokens;
  for (std::string_view line : Lines(rulesText)) {
    if (IsBlank(line) || FirstField(line) == kUrlLine) continue;
    tokens.emplace_back(FirstField(line));
  }
  return tokens;
}

std::string UniqueToken(const std::string& token, const std::vector<std::string>& taken) {
  // An empty token never returns as it is; it always goes through the numbering.
  if (!token.empty() && !Clashes(token, taken)) return token;
  const size_t at = EndingStart(token);
  const std::string ending = token.substr(at);
  constexpr int kLastNumber = 999;
  // For a taken "COMICID" this tries "COMIC2ID" up to "COMIC999ID", then "STRIP2ID" up to
  // "STRIP999ID".
  for (const std::string& stem : {token.substr(0, at), std::string("STRIP")}) {
    for (int number = 2; number <= kLastNumber; ++number) {
      const std::string candidate = stem + std::to_string(number) + ending;
      if (!Clashes(candidate, taken)) return candidate;
    }
  }
  return "";
}

std::string AddRules(std::string_view rulesText, const std::string& dateRule,
                     const std::string& webRule) {
  std::vector<std::string_view> lines = Lines(rulesText);
  const auto url = std::find_if(lines.begin(), lines.end(),
                                [](std::string_view line) { return FirstField(line) == kUrlLine; });
  // With no URL line, urlAt equals lines.size(), so the date rule and "URL|" go after every line.
  const size_t urlAt = static_cast<size_t>(url - lines.begin());
  // The web rules end at the last line that is not blank.
  size_t webEnd = lines.size();
  while (webEnd > urlAt + 1 && IsBlank(lines[webEnd - 1])) --webEnd;
  const bool hasUrlLine = url != lines.end();
  // Without a URL line, the output ends with the date rule, then "URL|", then the web rule.
  if (!hasUrlLine) webEnd = lines.size();

  std::string out;
  auto add = [&out](std::string_view line) {
    out.append(line);
    out += '\n';
  };
  // i runs one past the last line so the insertions at the end happen.
  for (size_t i = 0; i <= lines.size(); ++i) {
    if (i == urlAt && !dateRule.empty()) add(dateRule);
    if (i == urlAt && !hasUrlLine) add(std::string(kUrlLine) + "|");
    if (i == webEnd && !webRule.empty()) add(webRule);
    if (i < lines.size()) add(lines[i]);
  }
  return out;
}

bool ReadsRules(std::string_view rulesText, const std::string& dateToken,
                const std::string& webToken) {
  funnex::RuleReader reader(rulesText);
  // An empty token counts as already found.
  bool dateFound = dateToken.empty(), webFound = webToken.empty();
  funnex::DateRule date;
  while (funnex::ReadDateRule(reader, date)) dateFound = dateFound || date.name == dateToken;
  funnex::UrlRule web;
  while (funnex::ReadUrlRule(reader, web)) webFound = webFound || web.token == webToken;
  return dateFound && webFound;
}

}  // namespace pikora
