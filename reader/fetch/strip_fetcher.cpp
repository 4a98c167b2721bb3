#include "reader/fetch/strip_fetcher.h"

#include "reader/core/apply_rules.h"
#include "reader/core/image_address.h"
#include "reader/core/strip_cause.h"
#include "reader/core/strip_recovery.h"
#include "reader/fetch/certain_fetches.h"
#include "reader/fetch/conditional_fetch.h"
#include "web/web_address.h"

namespace funnex {

StripFetcher::StripFetcher(CWebAccess& web, const ReaderSettings& settings, std::string_view page,
                           const std::vector<UrlRule>& rules, FetchCache* cache,
                           const RetryPolicy& retry, FetchPool* pool)
    : web_(web),
      port_(settings.port),
      cache_(cache),
      finder_(settings.stripFinder.get()),
      retry_(retry),
      rules_(rules),
      slots_(rules.size()) {
  if (settings.maxFetchesInFlight <= 1 || rules.empty()) return;
  if (pool != nullptr) {
    pool_ = pool;
  } else {
    ownPool_ = std::make_unique<FetchPool>(settings.maxFetchesInFlight, settings.maxFetchesPerHost);
    pool_ = ownPool_.get();
  }
  const std::vector<bool> certain = CertainFetches(page, rules);
  for (size_t rule = 0; rule < rules.size(); ++rule) {
    if (!certain[rule]) continue;
    slots_[rule].queued = true;
    slots_[rule].ticket = pool_->Add(rules[rule].host, [this, rule] { Fetch(rule); });
  }
}

StripFetcher::~StripFetcher() {
  // A pool of its own drops what has not begun and waits for the rest; on
  // the run's, every fetch queued must have ended before its slot goes.
  if (ownPool_ != nullptr || pool_ == nullptr) return;
  for (const Slot& slot : slots_) {
    if (slot.queued) pool_->Wait(slot.ticket);
  }
}

bool StripFetcher::Take(size_t rule, std::string& identifier, std::string* cause,
                        std::optional<FoundStrip>* recovered, std::string* note) {
  Slot& slot = slots_[rule];
  if (pool_ == nullptr) {
    Fetch(rule);
  } else {
    if (!slot.queued) {
      // Found on the page only through an earlier rule: needed now.
      slot.queued = true;
      slot.ticket = pool_->Add(
          rules_[rule].host, [this, rule] { Fetch(rule); }, true);
    }
    pool_->Wait(slot.ticket);
  }
  identifier = std::move(slot.identifier);
  slot.identifier = std::string();
  if (cause != nullptr) *cause = std::move(slot.cause);
  if (recovered != nullptr) *recovered = std::move(slot.recovered);
  if (note != nullptr) *note = std::move(slot.note);
  return slot.found;
}

void StripFetcher::Fetch(size_t rule) noexcept {
  Slot& slot = slots_[rule];
  try {
    const UrlRule& urlRule = rules_[rule];
    HttpRequest request;
    request.host = urlRule.host;
    request.port = port_;
    request.path = urlRule.path;
    const bool address = urlRule.form == UrlRuleForm::kAddress;
    // Runs on this thread, so it may note the cause in the slot.
    const PageCutter cutter = [&](std::string_view page, const FetchOutcome& outcome) {
      PageCut cut;
      const std::string pageUrl = PageUrl(urlRule, outcome, port_);
      cut.found = CutPage(urlRule, page, pageUrl, &cut.identifier);
      if (cut.found) return cut;
      slot.cause = DescribeCutFailure(urlRule, outcome, page, pageUrl, HttpClientOptions{});
      if (finder_ != nullptr && MayRecover(urlRule, outcome, page, pageUrl)) {
        slot.recovered = RecoverStrip(web_, *finder_, urlRule, page, pageUrl, &slot.note);
        if (slot.recovered) cut = {true, slot.recovered->address};
      }
      return cut;
    };
    // What a page gave depends on how it is cut as much as on the page.
    // A cut that failed without recovery says nothing of one with it.
    const std::string cutKey = (address ? "address\t" : "identifier\t") +
                               std::string(finder_ != nullptr ? "recover\t" : "") + urlRule.marker;
    PageCut cut = FetchStripPage(web_, request, cutKey, cache_, retry_, cutter);
    // A recovered strip is not what the rule cut: the next run asks for the
    // page again, and recovers again or finds the rule mended.
    if (slot.recovered && cache_ != nullptr) cache_->ForgetPage(CacheAddress(request), cutKey);
    slot.found = cut.found;
    slot.identifier = std::move(cut.identifier);
  } catch (...) {  // out of memory: the strip is not found
    slot.found = false;
    slot.identifier.clear();
    slot.cause = "out of memory";
  }
}

std::string PageUrl(const UrlRule& rule, const FetchOutcome& outcome, int port) {
  if (!outcome.finalUrl.empty()) return outcome.finalUrl;
  HttpRequest asked;
  asked.host = rule.host;
  asked.port = port;
  asked.path = rule.path;
  return FormatHttpUrl(asked);
}

bool FindStripId(std::string_view page, std::string_view marker, std::string& result) {
  result.clear();
  const size_t found = page.find(marker);
  if (found == std::string_view::npos) return false;
  const size_t start = found + marker.size();
  const size_t period = page.find('.', start);
  if (period == std::string_view::npos) return false;
  result.assign(page, start, period - start);
  return true;
}

}  // namespace funnex
