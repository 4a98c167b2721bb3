#include "reader/core/strip_rules.h"

#include <ctime>
#include <optional>
#include <vector>

#include "common/text_file.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/markup_escape.h"
#include "reader/core/rule_lines.h"
#include "reader/core/run_context.h"
#include "reader/core/run_day.h"
#include "reader/core/strip_history.h"
#include "reader/core/walk_watcher.h"
#include "reader/fetch/strip_fetcher.h"

namespace funnex {

void ReplaceAll(std::string& page, std::string_view token, std::string_view text) {
  size_t found = page.find(token);
  if (found == std::string::npos) return;
  std::string result;
  result.reserve(page.size() + (text.size() > token.size() ? text.size() - token.size() : 0));
  size_t copied = 0;
  while (found != std::string::npos) {
    result.append(page, copied, found - copied);
    result.append(text);
    copied = found + token.size();
    found = page.find(token, copied);
  }
  result.append(page, copied);
  page.swap(result);
}

void CRunContext::ExplainRecovery(const std::string& host, const std::string& cause,
                                  const FoundStrip& strip) {
  host_.ExplainFailure(host + ": " + cause + "; the rule needs mending");
  host_.ExplainFailure(host + ": shown instead: " + strip.address + " (" + strip.reasons + ")");
  host_.ExplainFailure(host + ": mended comics.ini line: " + strip.ruleLine);
}

void CRunContext::ApplyRules(std::string& page, std::time_t now, FetchPool* pool,
                             WalkWatcher* watcher) {
  const std::tm baseDate = RunBaseDate(now, settings_.baseDay);
  std::string bytes;
  comics::ReadWholeFile(kRuleFile, &bytes);  // a missing file holds no rules
  const std::string rules = comics::FromWindowsText(bytes);
  // A line that is no rule spoils the rules around it without a word from
  // the reader below; one line names them, and --check tells why.
  const std::string warning = NotRulesWarning(CheckRuleLines(rules, baseDate));
  if (!warning.empty()) host().ExplainFailure(warning);
  RuleReader file(rules);

  DateRule dateRule;
  while (ReadDateRule(file, dateRule)) {
    ReplaceAll(page, dateRule.name,
               DateRuleText(dateRule.name, dateRule.dayOffset, dateRule.text, baseDate));
  }

  std::vector<UrlRule> urlRules;
  UrlRule urlRule;
  while (ReadUrlRule(file, urlRule)) urlRules.push_back(urlRule);

  // The pages are fetched side by side; the walk itself stays one rule
  // after the other, each seeing the page as the rules before it left it.
  StripFetcher fetcher(web(), settings_, page, urlRules, fetchCache(), retryPolicy(), pool);
  if (watcher != nullptr) watcher->Walked(page, urlRules, 0);
  StripHistory history = ReadStripHistory();
  const long today = LocalDayNumber(now);
  std::string identifier;
  std::string cause;
  std::optional<FoundStrip> recovered;
  std::string note;
  for (size_t i = 0; i < urlRules.size(); ++i) {
    const UrlRule& rule = urlRules[i];
    if (page.find(rule.token) == std::string::npos) {
      InsertLine("Skipping unused token " + rule.token);
      continue;
    }
    InsertLine("About to read web page for " + rule.token);
    if (fetcher.Take(i, identifier, &cause, &recovered, &note)) {
      if (recovered) ExplainRecovery(rule.host, cause, *recovered);
      history.Record(rule.token, identifier, today);
    } else {
      StripIdNotFound(identifier);
      host().ExplainFailure(rule.host + ": " + (cause.empty() ? "the strip was not found" : cause));
      if (!note.empty()) host().ExplainFailure(rule.host + ": " + note);
    }
    // The identifier comes from a page on the web and must not add markup.
    ReplaceAll(page, rule.token, EscapeMarkup(identifier));
    if (watcher != nullptr) watcher->Walked(page, urlRules, i + 1);
    InsertLine("Finished with " + rule.token);
  }
  // Written only when it changed, so a run without web rules leaves the
  // directory as it found it.
  if (history.changed()) WriteStripHistory(history);
}

}  // namespace funnex
