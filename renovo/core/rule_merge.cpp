#include "renovo/core/rule_merge.h"

#include <optional>
#include <unordered_map>

#include "common/text_util.h"

namespace renovo {
namespace {

constexpr std::string_view kUrlToken = "URL";

using MaybeLine = std::optional<std::string_view>;

// One text's lines, keyed by token; views into the text.
struct RuleLines {
  std::vector<std::string_view> tokens;
  std::vector<std::string_view> lines;  // without line ends
  std::unordered_map<std::string_view, size_t> index;
  size_t urlLine = std::string_view::npos;  // npos: no URL line, every line a date rule

  MaybeLine Find(std::string_view token) const {
    const auto found = index.find(token);
    if (found == index.end()) return std::nullopt;
    return lines[found->second];
  }
};

// The lines without the empty ones at the end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines = comics::SplitLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool ReadRuleLines(std::string_view text, std::string_view which, RuleLines* rules,
                   std::string* error) {
  rules->lines = SplitLines(text);
  for (size_t i = 0; i < rules->lines.size(); ++i) {
    const std::string_view line = rules->lines[i];
    const std::string_view token = line.substr(0, line.find('|'));
    const std::string number = std::to_string(i + 1);
    if (line.empty()) {
      *error = std::string(which) + " has an empty line amid its rules (line " + number + ")";
      return false;
    }
    if (token.empty()) {
      *error = std::string(which) + " has a line without a token (line " + number + ")";
      return false;
    }
    const auto [at, added] = rules->index.emplace(token, i);
    if (!added) {
      *error = std::string(which) + " names the token " + std::string(token) + " twice (lines " +
               std::to_string(at->second + 1) + " and " + number + ")";
      return false;
    }
    if (token == kUrlToken && rules->urlLine == std::string_view::npos) rules->urlLine = i;
    rules->tokens.push_back(token);
  }
  return true;
}

// What becomes of one token's line.
struct Outcome {
  MaybeLine line;         // the merged file's line, if any
  bool conflict = false;  // the release's line goes to comics.ini.new
  bool kept = false;      // the release removed it, the user's change stays
};

Outcome Decide(const MaybeLine& base, const MaybeLine& ours, const MaybeLine& theirs) {
  if (ours == theirs || ours == base) return {theirs};
  if (theirs == base) return {ours};
  if (!theirs) return {ours, false, true};
  return {ours, true};
}

}  // namespace

bool MergeRuleLines(std::string_view base, std::string_view ours, std::string_view theirs,
                    RuleMerge* merge, std::string* error) {
  RuleLines b, o, t;
  if (!ReadRuleLines(base, "comics.ini.release (the copy of the release installed last)", &b,
                     error) ||
      !ReadRuleLines(ours, "your comics.ini", &o, error) ||
      !ReadRuleLines(theirs, "the release's comics.ini", &t, error)) {
    return false;
  }
  *merge = {};

  // The user's own lines, placed by the user's order: a date rule after the
  // last line before it that the release's order holds, a web rule at the end.
  std::unordered_map<std::string_view, std::vector<std::string_view>> after;
  std::vector<std::string_view> first, last;
  std::optional<std::string_view> anchor;
  for (size_t i = 0; i < o.lines.size(); ++i) {
    const std::string_view token = o.tokens[i];
    const Outcome outcome = Decide(b.Find(token), o.lines[i], t.Find(token));
    if (t.index.count(token) != 0) {
      if (outcome.line) anchor = token;
      continue;
    }
    if (!outcome.line) continue;
    if (outcome.kept) merge->keptTokens.emplace_back(token);
    if (i > o.urlLine) {
      last.push_back(*outcome.line);
    } else if (anchor) {
      after[*anchor].push_back(*outcome.line);
    } else {
      first.push_back(*outcome.line);
    }
  }

  auto emit = [merge](std::string_view line) { merge->text.append(line).append("\n"); };
  for (std::string_view line : first) emit(line);
  for (size_t i = 0; i < t.lines.size(); ++i) {
    const std::string_view token = t.tokens[i];
    const Outcome outcome = Decide(b.Find(token), o.Find(token), t.lines[i]);
    if (outcome.line) emit(*outcome.line);
    if (outcome.conflict) {
      merge->conflicts.append(t.lines[i]).append("\n");
      merge->conflictTokens.emplace_back(token);
    }
    const auto placed = after.find(token);
    if (placed != after.end()) {
      for (std::string_view line : placed->second) emit(line);
    }
  }
  for (std::string_view line : last) emit(line);
  return true;
}

}  // namespace renovo
