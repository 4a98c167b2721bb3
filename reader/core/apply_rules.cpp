/*
 * Reads comics.ini into date and URL rules and applies them to a page in place. Date rules are
 * filled in first for a day by plain substitution. Then WalkTokens asks a WalkSteps object for
 * each used token's cut, in rule order, and reports through it. ReplaceAll is the one substitution
 * primitive both steps use.
 */
#include "reader/core/apply_rules.h"

#include "common/text_file.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/image_address.h"
#include "reader/core/markup_escape.h"
#include "reader/fetch/strip_fetcher.h"

namespace funnex {

void ReplaceAll(std::string& page, std::string_view token, std::string_view text) {
  size_t found = page.find(token);
  if (found == std::string::npos) return;
  std::string result;
  // Room for one replacement: page 100 bytes, token 3, text 10 reserves 107; more replacements let
  // the string grow.
  result.reserve(page.size() + (text.size() > token.size() ? text.size() - token.size() : 0));
  size_t copied = 0;
  while (found != std::string::npos) {
    result.append(page, copied, found - copied);
    result.append(text);
    // Searching resumes after the token in |page|, not in |result|, so inserted text is never
    // matched; for page "aaa" and token "aa", only the first two bytes are replaced.
    copied = found + token.size();
    found = page.find(token, copied);
  }
  result.append(page, copied);
  page.swap(result);
}

RuleSet ParseRules(std::string_view text) {
  RuleSet rules;
  RuleReader file(text);
  // Date rules are read until ReadDateRule returns false, and only then are URL rules read from
  // the same reader.
  for (DateRule rule; ReadDateRule(file, rule);) rules.dateRules.push_back(rule);
  for (UrlRule rule; ReadUrlRule(file, rule);) rules.urlRules.push_back(rule);
  return rules;
}

std::optional<RuleFile> ReadRuleFile(const std::tm& baseDate) {
  std::string bytes;
  if (!comics::ReadWholeFile(kRuleFile, &bytes)) return std::nullopt;
  const std::string text = comics::FromWindowsText(bytes);
  RuleFile file;
  file.rules = ParseRules(text);
  // The rules are parsed whatever the problems are; the problems are only reported alongside them.
  file.problems = CheckRuleLines(text, baseDate);
  return file;
}

void ApplyDateRules(std::string& page, const std::vector<DateRule>& rules,
                    const std::tm& baseDate) {
  for (const DateRule& rule : rules) {
    // Each rule sees the page as earlier rules left it, so text one rule inserts can hold a later
    // rule's name and be replaced too.
    ReplaceAll(page, rule.name, DateRuleText(rule.name, rule.dayOffset, rule.text, baseDate));
  }
}

bool CutPage(const UrlRule& rule, std::string_view page, std::string_view pageUrl,
             std::string* cut) {
  // Only the whole-address form uses |pageUrl|; the other form leaves it unused.
  return rule.form == UrlRuleForm::kAddress ? FindImageAddress(page, rule.marker, pageUrl, cut)
                                            : FindStripId(page, rule.marker, *cut);
}

namespace {

// Tells, on standard error's lines, that |rule| failed (|cut|.cause) and
// what was shown instead, with the mended rule line.
void ExplainRecovery(const UrlRule& rule, const StripCut& cut, WalkSteps& steps) {
  steps.Failure(rule.host + ": " + cut.cause + "; the rule needs mending");
  steps.Failure(rule.host + ": shown instead: " + cut.recovered->address + " (" +
                cut.recovered->reasons + ")");
  steps.Failure(rule.host + ": mended comics.ini line: " + cut.recovered->ruleLine);
}

void ExplainNotFound(const UrlRule& rule, const StripCut& cut, WalkSteps& steps) {
  steps.Line(kNotFoundLine);
  steps.Failure(rule.host + ": " + (cut.cause.empty() ? "the strip was not found" : cut.cause));
  if (!cut.note.empty()) steps.Failure(rule.host + ": " + cut.note);
}

}  // namespace

void WalkTokens(std::string& page, const std::vector<UrlRule>& rules, WalkSteps& steps) {
  for (size_t i = 0; i < rules.size(); ++i) {
    const UrlRule& rule = rules[i];
    // The check sees the page after earlier replacements, so a token brought in by an earlier cut
    // is treated as used.
    if (page.find(rule.token) == std::string::npos) {
      steps.Line("Skipping unused token " + rule.token);
      continue;
    }
    steps.Line("About to read web page for " + rule.token);
    StripCut cut = steps.Cut(i);
    if (!cut.found) {
      // Whatever identifier a failed cut held is dropped in favour of kNotFound.
      cut.identifier = kNotFound;
      ExplainNotFound(rule, cut, steps);
    } else if (cut.recovered) {
      ExplainRecovery(rule, cut, steps);
    }
    // kNotFound is escaped too; a recovered cut is put in place like a found one, while the
    // failure lines above still say the rule needs mending.
    const std::string text = EscapeMarkup(cut.identifier);
    ReplaceAll(page, rule.token, text);
    steps.TokenFinal(i, cut, text);
    steps.Line("Finished with " + rule.token);
  }
}

}  // namespace funnex
