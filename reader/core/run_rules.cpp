#include "reader/core/run_rules.h"

#include "reader/core/apply_rules.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/run_day.h"
#include "reader/core/strip_history.h"
#include "reader/fetch/strip_fetcher.h"

namespace funnex {
namespace {

// The walk's steps in a run: pages from the fetcher, lines to the host,
// identifiers found into the history.
class RunSteps final : public WalkSteps {
 public:
  RunSteps(const RunAccess& run, WalkWatcher* watcher, const std::string& page,
           const std::vector<UrlRule>& rules, StripFetcher& fetcher, StripHistory& history,
           long today)
      : run_(run),
        watcher_(watcher),
        page_(page),
        rules_(rules),
        fetcher_(fetcher),
        history_(history),
        today_(today) {}

  StripCut Cut(size_t rule) override {
    StripCut cut;
    cut.found = fetcher_.Take(rule, cut.identifier, &cut.cause, &cut.recovered, &cut.note);
    return cut;
  }
  void Line(const std::string& line) override { run_.host.InsertLine(line); }
  void Failure(const std::string& text) override { run_.host.ExplainFailure(text); }
  void TokenFinal(size_t rule, const StripCut& cut, std::string_view /*text*/) override {
    if (cut.found) history_.Record(rules_[rule].token, cut.identifier, today_);
    if (watcher_ != nullptr) watcher_->Walked(page_, rules_, rule + 1);
  }

 private:
  const RunAccess& run_;
  WalkWatcher* const watcher_;
  const std::string& page_;  // as the walk leaves it
  const std::vector<UrlRule>& rules_;
  StripFetcher& fetcher_;
  StripHistory& history_;
  const long today_;
};

}  // namespace

void ApplyRules(std::string& page, std::time_t now, const RunAccess& run, FetchPool* pool,
                WalkWatcher* watcher) {
  const std::tm baseDate = RunBaseDate(now, run.settings.baseDay);
  const RuleFile file = ReadRuleFile(baseDate).value_or(RuleFile{});
  // A line that is no rule spoils the rules around it without a word from
  // the reader; one line names them, and --check tells why.
  const std::string warning = NotRulesWarning(file.problems);
  if (!warning.empty()) run.host.ExplainFailure(warning);

  ApplyDateRules(page, file.rules.dateRules, baseDate);
  const std::vector<UrlRule>& rules = file.rules.urlRules;
  // The pages are fetched side by side; the walk itself stays one rule
  // after the other, each seeing the page as the rules before it left it.
  StripFetcher fetcher(run.web, run.settings, page, rules, run.cache, run.retry, pool);
  if (watcher != nullptr) watcher->Walked(page, rules, 0);
  StripHistory history = ReadStripHistory();
  RunSteps steps(run, watcher, page, rules, fetcher, history, LocalDayNumber(now));
  WalkTokens(page, rules, steps);
  // Written only when it changed, so a run without web rules leaves the
  // directory as it found it.
  if (history.changed()) WriteStripHistory(history);
}

}  // namespace funnex
