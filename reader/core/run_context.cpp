/*
 * Drives one run: CRunContext owns the web access and, when a cache folder is set, the fetch
 * cache, which it saves when destroyed. GeneratePage reads the template page, checks for updates
 * on Mondays and puts notices behind <body>. It then applies the rules through the RunAccess built
 * by access(), writes the output page unless the run was abandoned, and files the day when an
 * archive is set. Its result says whether updates were found; outputWritten_ and archiveFailed_
 * record the rest.
 */
#include "reader/core/run_context.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/comics_files.h"
#include "common/text_file.h"
#include "reader/archive/archive.h"
#include "reader/archive/early_images.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/input_file.h"
#include "reader/core/run_day.h"
#include "reader/core/run_rules.h"
#include "reader/update/update_check.h"

namespace funnex {
namespace {

using comics::kCatalogueUpdate;
using comics::kOutputPage;
using comics::kTemplatePage;

std::string UpdateNotice(const std::string& updateHost) {
  return "New updates are available.  A update program should launch automatically, if not you "
         "can either launch it from the start menu or go to <a href = \"http://" +
         updateHost +
         "/Software/Comics.html\">this web page</a> to get the downloads yourself.  If you do "
         "that, don't forget to run Pikora afterwards to incorporate the updates.<p>";
}

constexpr char kInstallNotice[] =
    "<b>You have downloaded updates, but you need to run Pikora to install them!</b><p>";

// A page made for another day than today (--date).
std::string OtherDayNotice(std::time_t now, long day) {
  return "<b>This page is made for " + FormatDate("%A, %B %#d, %Y", RunBaseDate(now, day)) +
         ": its dates are that day's, but strips read from the sites' pages are today's.</b><p>";
}

bool FileCanBeOpened(const char* fileName) {
  FILE* f = std::fopen(fileName, "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Puts |notices| right behind the page's first "<body>", unless that tag is
// missing or starts the page.
void InsertNotices(std::string& page, const std::string& notices) {
  // The search is case-sensitive and wants "<body>" exactly, so "<BODY>" or a body tag with
  // attributes gets no notices; body + 6 is just past the tag.
  size_t body = page.find("<body>");
  if (body == std::string::npos || body == 0) return;
  page.insert(body + 6, notices);
}

}  // namespace

CRunContext::CRunContext(RunHost& host, std::unique_ptr<HttpClient> client,
                         const ReaderSettings& settings)
    : host_(host), settings_(settings), web_(std::move(client), settings.port) {
  // Without a cache folder, fetchCache_ stays null.
  if (!settings.fetchCacheFolder.empty()) {
    fetchCache_ = std::make_unique<FetchCache>(settings.fetchCacheFolder);
  }
}

CRunContext::~CRunContext() {
  // A cache that can't be written is only a cache: the next run asks anew.
  if (fetchCache_ != nullptr) fetchCache_->Save();
}

RetryPolicy CRunContext::retryPolicy() const {
  // This is a copy of the settings' policy, so the shared settings stay as set; the flag given to
  // it may be null.
  RetryPolicy policy = settings_.retry;
  policy.cancel = settings_.abandoned;
  return policy;
}

RunAccess CRunContext::access() {
  return RunAccess{web_, settings_, host_, fetchCache(), retryPolicy()};
}

bool CRunContext::GeneratePage() {
  if (!settings_.settingsProblem.empty()) {
    host_.ShowMessage("Error Message",
                      settings_.settingsProblem + ".  The run goes on without it.");
  }
  std::string page;
  if (!ReadInputFile(host_, kTemplatePage, page)) {
    host_.ShowMessage("Error",
                      "Can't find the input file.  Make sure you ran the Pikora program to choose "
                      "your strips before running this program to download them.");
    return false;
  }

  // tzset reads the time zone from the environment before localtime turns the clock's value into
  // local fields.
  tzset();
  std::time_t now = settings_.clock();
  // localtime's result is copied at once, as later calls may overwrite it.
  const std::tm local = *std::localtime(&now);

  std::string notices;
  bool result = false;
  // A tm_wday of 1 is Monday, the only day the update check runs; the function's result is true
  // only when that check found something.
  if (local.tm_wday == 1) {
    const UpdateCheck check = CheckForUpdates(web_, host_, settings_.updateHost);
    result = check.found();
    if (check.newUpdater) UpdateUpdater(web_, host_, settings_, check.server);
    if (check.newData || check.newProgram) notices += UpdateNotice(settings_.updateHost);
  }
  if (FileCanBeOpened(kCatalogueUpdate)) notices += kInstallNotice;
  if (settings_.baseDay) notices += OtherDayNotice(now, *settings_.baseDay);
  if (!notices.empty()) InsertNotices(page, notices);

  // An archive run asks for each image as soon as its address is final,
  // on the pool that fetches the pages. The pool outlives what runs on it.
  const bool archive = !settings_.archiveDir.empty();
  const RunAccess run = access();
  std::unique_ptr<FetchPool> pool;
  std::unique_ptr<EarlyImages> early;
  // With one fetch in flight there is no pool and no early images, and ApplyRules and ArchiveDay
  // get null for both.
  if (archive && settings_.maxFetchesInFlight > 1) {
    pool = std::make_unique<FetchPool>(settings_.maxFetchesInFlight, settings_.maxFetchesPerHost);
    early = std::make_unique<EarlyImages>(run, *pool);
  }
  ApplyRules(page, now, run, pool.get(), early.get());
  if (settings_.abandoned != nullptr && settings_.abandoned->load()) return false;
  WriteOutputPage(page);
  if (archive) {
    // The day is filed under the run's base day (the --date day when one is set), with today's day
    // number passed beside it.
    const bool filed = ArchiveDay(run, page, DayNumber(RunBaseDate(now, settings_.baseDay)),
                                  DayNumber(BaseDate(now)), now, early.get());
    // A run the user ended files nothing, and fails at nothing either.
    archiveFailed_ = !filed && !(settings_.abandoned != nullptr && settings_.abandoned->load());
  }
  return result;
}

bool CRunContext::WriteOutputPage(const std::string& page) {
  comics::WriteResult written = comics::WriteFileSafely(kOutputPage, comics::ToWindowsText(page));
  // An open failure gets WriteFailureDetail; write and close failures leave the switch and are
  // reported with the system's message for errnum.
  switch (written.failure) {
    case comics::WriteFailure::kNone:
      outputWritten_ = true;
      return true;
    case comics::WriteFailure::kOpen:
      host_.ShowMessage("Error Message", std::string("Can't open output file ") + kOutputPage +
                                             " .  " +
                                             comics::WriteFailureDetail(kOutputPage, written));
      return false;
    case comics::WriteFailure::kWrite:
    case comics::WriteFailure::kClose:
      break;
  }
  host_.ShowMessage("Error Message", std::string("Can't write output file ") + kOutputPage +
                                         " :  " + std::strerror(written.errnum));
  return false;
}

}  // namespace funnex
