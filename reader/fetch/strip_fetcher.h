#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/core/reader_settings.h"
#include "reader/core/rule_file.h"
#include "reader/core/strip_finder.h"
#include "reader/fetch/fetch_cache.h"
#include "reader/fetch/fetch_pool.h"
#include "reader/fetch/fetch_retry.h"
#include "web/web_access.h"

namespace funnex {

// Fetches the pages of one walk's URL rules and cuts their identifiers, or
// for rules of the whole-address form their image addresses, out.
// The pages the walk is certain to need are fetched at once, side by side,
// within the limits of the settings; any other page when the walk asks for
// it. With a limit of one fetch in flight every page is fetched on the
// walk's own thread when it is asked for, as in a plain sequential walk.
//
// With a strip finder in the settings, a page whose rule's marker is gone
// is read for its strip where it is cut, on the fetching thread
// (strip_recovery.h); a strip found so is taken as the rule's address.
//
// Owned and called by the walk's thread. Holds only identifiers, never a
// whole page, once a fetch has ended.
class StripFetcher {
 public:
  // |web|, |settings|, |rules| and |cache| (may be null) must outlive the
  // fetcher. |page| is the page as the date rules left it. Pages that fail
  // get a second try as |retry| allows; with a cache, a page is asked again
  // only if it changed, and an unchanged one gives what was cut from it before.
  // With |pool| (may be null) the pages are fetched on it, beside whatever
  // else the run fetches there, and it must outlive the fetcher; without
  // one the fetcher makes its own.
  StripFetcher(CWebAccess& web, const ReaderSettings& settings, std::string_view page,
               const std::vector<UrlRule>& rules, FetchCache* cache = nullptr,
               const RetryPolicy& retry = {}, FetchPool* pool = nullptr);
  // Waits for the fetches it queued on a pool not its own.
  ~StripFetcher();

  StripFetcher(const StripFetcher&) = delete;
  StripFetcher& operator=(const StripFetcher&) = delete;

  // Sets |identifier| to the identifier in the page of rules[rule], waiting
  // for its fetch if need be, and frees it. False, with |identifier| empty
  // and |*cause| (when given) saying why, when the page holds none. At most
  // once per rule. When the strip was recovered, |identifier| is its
  // address, |*cause| says why the rule failed and |*recovered| (when
  // given) tells the strip; otherwise |*recovered| is left empty, and
  // |*note| (when given) holds what recovery has to say, if anything.
  bool Take(size_t rule, std::string& identifier, std::string* cause = nullptr,
            std::optional<FoundStrip>* recovered = nullptr, std::string* note = nullptr);

 private:
  struct Slot {
    bool queued = false;
    FetchPool::Ticket ticket = 0;
    bool found = false;
    std::string identifier;
    std::string cause;  // why nothing was found, or why the rule failed
    std::optional<FoundStrip> recovered;
    std::string note;  // what recovery has to say when it found nothing
  };

  // Fetches the page of rules[rule] into its slot. Runs on any thread.
  void Fetch(size_t rule) noexcept;

  CWebAccess& web_;
  int port_;
  FetchCache* cache_;
  const StripFinder* finder_;  // null: no recovery
  const RetryPolicy retry_;
  const std::vector<UrlRule>& rules_;
  std::vector<Slot> slots_;
  // Declared last, so its threads end before the slots they write go.
  std::unique_ptr<FetchPool> ownPool_;
  FetchPool* pool_ = nullptr;  // ownPool_ or the run's; null: no pool
};

// The address of the page that |rule| asked for, as finally fetched: the
// address after redirects, or, when the client does not tell it, the one
// asked for over http on |port|.
std::string PageUrl(const UrlRule& rule, const FetchOutcome& outcome, int port);

// Sets |result| to the text between the first |marker| in |page| and the
// next "."; false, with |result| empty, when there is no such text.
bool FindStripId(std::string_view page, std::string_view marker, std::string& result);

}  // namespace funnex
