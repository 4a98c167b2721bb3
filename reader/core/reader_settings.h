#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "reader/core/strip_finder.h"
#include "reader/fetch/fetch_retry.h"

namespace funnex {

// What a run takes from outside besides its files. The defaults are the
// installed program's; tests set their own.
struct ReaderSettings {
  // The update server's host name (UpdateServerHost).
  std::string updateHost = FUNNEX_UPDATE_HOST;
  // Port of every fetch; 80 but in tests.
  int port = 80;
  // The updater program in the current directory.
  std::string updaterName = FUNNEX_UPDATER_NAME;
  // Hex Ed25519 public key that updater downloads must be signed with.
  std::string updatePublicKey = FUNNEX_UPDATE_PUBLIC_KEY;
  // Fetches of strip pages under way at once, in all and for any one host.
  // With one in flight the pages are fetched one after the other.
  static constexpr size_t kMaxFetchesInFlight = 32;
  static constexpr size_t kMaxFetchesPerHost = 2;
  size_t maxFetchesInFlight = kMaxFetchesInFlight;
  size_t maxFetchesPerHost = kMaxFetchesPerHost;
  // The current time, read once per run.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // Set from another thread when the user has ended the run early; such a run
  // writes no output page, so a good earlier page is not replaced by a
  // half-done one. May be null.
  const std::atomic<bool>* abandoned = nullptr;

  // The archive of the day's strips; no archive when |archiveDir| is empty.
  // A relative directory is taken from the comics directory.
  std::string archiveDir;
  int keepDays = 0;  // days the archive keeps; 0: every day
  // The day the date rules use and the archive files under, as a day number
  // (run_day.h); today's when not set. Pages are fetched as they are now.
  std::optional<long> baseDay;
  // What was wrong with the settings file, shown once at the start of the
  // run; empty when nothing was.
  std::string settingsProblem;

  // A second try for strip pages and images that fail, and a cache that has
  // them asked again only for what changed. Both are off unless switched
  // on, so that a plain run asks exactly what it always asked.
  RetryPolicy retry;
  // The cache's folder in the comics directory; empty: no cache.
  std::string fetchCacheFolder;

  // recover=yes in funnex.ini: a web rule whose marker is gone has the page
  // reader find the page's strip instead (strip_recovery.h).
  bool recover = false;
  // The page reader that recovery asks; null: no recovery, whatever
  // |recover| says (the Windows program has none).
  std::shared_ptr<const StripFinder> stripFinder;
};

// Switches on the second try and the cache (in its usual folder, unless
// one is set).
void UseSecondTryAndCache(ReaderSettings& settings);

// The installed program's settings: the defaults, with the fetch limits
// taken from the environment where the user set them:
// FUNNEX_FETCHES_IN_FLIGHT and FUNNEX_FETCHES_PER_HOST, each a whole number
// from 1 to 9999; FUNNEX_SECOND_TRY, a pause in milliseconds from 0 to
// 10000, which switches the second try on with that pause; and
// FUNNEX_FETCH_CACHE=1, which switches the cache on. Other values are ignored.
ReaderSettings ProgramSettings();

}  // namespace funnex
