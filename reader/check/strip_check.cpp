#include "reader/check/strip_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

#include "common/text_file.h"
#include "reader/check/image_sources.h"
#include "reader/check/strip_names.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/fetch_pool.h"
#include "reader/core/image_address.h"
#include "reader/core/image_size.h"
#include "reader/core/markup_escape.h"
#include "reader/core/rule_file.h"
#include "reader/core/strip_cause.h"
#include "reader/core/strip_fetcher.h"
#include "reader/core/strip_history.h"
#include "reader/core/strip_recovery.h"
#include "reader/core/strip_rules.h"
#include "web/web_address.h"

namespace funnex {
namespace {

// Enough of an image file to tell its kind.
constexpr size_t kImageHead = 64;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::string Plural(long n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// What fetching a URL rule's page left: the row's page part, and the cut.
void CheckPage(CWebAccess& web, const ReaderSettings& settings, const HttpClientOptions& bounds,
               const UrlRule& rule, CheckRow& row, bool& found) {
  HttpRequest asked;
  asked.host = rule.host;
  asked.port = settings.port;
  asked.path = rule.path;
  row.asked = FormatHttpUrl(asked);
  std::string page;
  const auto start = std::chrono::steady_clock::now();
  const FetchOutcome outcome = web.FetchToString(rule.host, rule.path, page);
  row.milliseconds = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  row.finalUrl = outcome.finalUrl.empty() && outcome.sent ? row.asked : outcome.finalUrl;
  row.status = outcome.status;
  row.bytes = outcome.bodySize;
  const std::string pageUrl = PageUrl(rule, outcome, settings.port);
  found = rule.form == UrlRuleForm::kAddress
              ? FindImageAddress(page, rule.marker, pageUrl, &row.identifier)
              : FindStripId(page, rule.marker, row.identifier);
  if (!found) {
    row.identifier = "NotFound";
    row.cause = DescribeCutFailure(rule, outcome, page, pageUrl, bounds);
    if (settings.stripFinder != nullptr && MayRecover(rule, outcome, page, pageUrl)) {
      std::string note;
      const std::optional<FoundStrip> strip =
          RecoverStrip(web, *settings.stripFinder, rule, page, pageUrl, &note);
      if (!note.empty()) row.warnings.push_back(note);
      if (strip) {
        found = true;
        row.recovered = true;
        row.identifier = strip->address;
        row.warnings.push_back(row.cause + "; shown instead: " + strip->address + " (" +
                               strip->reasons + ")");
        row.warnings.push_back("mended comics.ini line: " + strip->ruleLine);
        row.cause = "recovered";
      }
    }
    return;
  }
  if (rule.form == UrlRuleForm::kIdentifier) row.cause = DescribeIdentifierFault(row.identifier);
  const std::string fetchFailure = DescribeFetchFailure(outcome, bounds);
  if (!fetchFailure.empty()) row.warnings.push_back(fetchFailure);
  const size_t markers = CountMarker(page, rule.marker);
  if (markers > 1) {
    row.warnings.push_back("the marker is on the page " + std::to_string(markers) +
                           " times, so the first is used");
  }
  const std::string moved = MovedHost(rule.host, outcome.finalUrl);
  if (!moved.empty()) row.warnings.push_back("the site may have moved to " + moved);
}

std::string DescribeImageAnswer(const FetchOutcome& outcome, std::string_view body,
                                const HttpClientOptions& bounds) {
  const std::string failure = DescribeFetchFailure(outcome, bounds);
  if (!failure.empty()) return failure;
  std::string type = outcome.contentType.substr(0, outcome.contentType.find(';'));
  const std::string kind = ImageKind(body);
  if (!type.empty() && type.substr(0, 6) != "image/") {
    return "the address answers, but not with an image (HTTP " + std::to_string(outcome.status) +
           ", " + type + ")";
  }
  if (kind.empty()) {
    return "the address answers, but not with an image: its first bytes are not PNG, JPEG, GIF "
           "or WebP (HTTP " +
           std::to_string(outcome.status) + (type.empty() ? "" : ", " + type) + ")";
  }
  // An icon, arrow or button where the strip should be.
  if (const std::optional<ImageSize> size = ReadImageSize(body)) return NotAStripCause(*size);
  return "";
}

// Asks for |image|, an image's src: over the web when it is an http(s)
// address, else as a file relative to the comics directory. Sets |*verdict|;
// true when it is an image.
bool CheckImage(CWebAccess& web, const HttpClientOptions& bounds, const std::string& image,
                std::string* verdict) {
  std::string address;
  if (!DecodeCharacterReferences(image, &address)) address = image;
  const bool web_address = address.substr(0, 2) == "//" || address.find("://") != std::string::npos;
  if (web_address) {
    std::string absolute;
    HttpRequest request;
    if (!ResolveHttpUrl("https://localhost/", address, &absolute) ||
        !ParseHttpUrl(absolute, &request)) {
      *verdict = "not an http or https address";
      return false;
    }
    std::string body;
    const FetchOutcome outcome = web.FetchRequest(request, body);
    const std::string why = DescribeImageAnswer(outcome, body, bounds);
    if (!why.empty()) {
      *verdict = why;
      return false;
    }
    *verdict = ImageKind(body) + ", " + Plural(outcome.bodySize, "byte");
    return true;
  }
  const std::string path = address.substr(0, address.find_first_of("?#"));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *verdict = "the file " + path + " is not there";
    return false;
  }
  char head[kImageHead];
  const size_t read = std::fread(head, 1, sizeof head, file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  const std::string kind = ImageKind(std::string_view(head, read));
  if (kind.empty()) {
    *verdict = "the file " + path + " is not a PNG, JPEG, GIF or WebP image";
    return false;
  }
  *verdict = kind + ", " + Plural(size, "byte") + " (a file)";
  return true;
}

// The first rule of |rules| whose token stands in |text|, or npos.
template <typename Rule, typename Token>
size_t FirstRuleIn(std::string_view text, const std::vector<Rule>& rules, Token token) {
  for (size_t i = 0; i < rules.size(); ++i) {
    if (text.find(token(rules[i])) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// The src that rule |rule|'s strip shows when its token gives way to
// |text|: that of the first image of |dateLines| that holds its token before
// any other rule's. Empty when there is none, or when other tokens stay in
// it, which the walk may still change.
std::string LikelyImage(const std::vector<std::string>& dateLines,
                        const std::vector<UrlRule>& rules, size_t rule, const std::string& text) {
  const auto token = [](const UrlRule& r) { return r.token; };
  for (const std::string& line : dateLines) {
    for (std::string source : ImageSources(line)) {
      const size_t first = FirstRuleIn(source, rules, token);
      if (first == std::string_view::npos) continue;
      if (first != rule) continue;
      ReplaceAll(source, rules[rule].token, text);
      return FirstRuleIn(source, rules, token) == std::string_view::npos ? source : "";
    }
  }
  return "";
}

// A rule whose fields hold a line end was read from a line that is no rule
// and the line after it. The cause names the line, which the report names
// above; empty for a rule read from its own line.
std::string SpoiledRuleCause(const UrlRule& rule, const std::vector<RuleLineProblem>& problems) {
  std::string line = rule.token + "|" + rule.host + "|" + rule.path + "|" + rule.marker;
  if (line.find('\n') == std::string::npos) return "";
  line.resize(line.find('\n'));
  for (const RuleLineProblem& problem : problems) {
    if (problem.text == line) {
      return "line " + std::to_string(problem.line) + " of " + kRuleFile +
             " is not a rule, and this rule runs on into the line after it";
    }
  }
  return std::string("its line of ") + kRuleFile + " is not a rule";
}

}  // namespace

bool CheckReport::AllGood() const {
  if (!failure.empty() || !ruleProblems.empty()) return false;
  return std::all_of(rows.begin(), rows.end(),
                     [](const CheckRow& row) { return row.good || !row.onPage; });
}

CheckReport RunStripCheck(CWebAccess& web, const ReaderSettings& settings,
                          const HttpClientOptions& bounds, std::time_t now, bool all) {
  CheckReport report;
  report.all = all;
  const std::tm baseDate = BaseDate(now);
  std::string bytes;
  if (!comics::ReadWholeFile(kRuleFile, &bytes)) {
    report.failure = std::string("Can't read ") + kRuleFile + ".";
    return report;
  }
  const std::string rulesText = comics::FromWindowsText(bytes);
  report.ruleProblems = CheckRuleLines(rulesText, baseDate);
  if (!comics::ReadWholeFile(kTemplatePage, &bytes)) {
    report.failure =
        std::string("Can't find ") + kTemplatePage + ". Run Pikora to choose your strips first.";
    return report;
  }
  const std::string templatePage = comics::FromWindowsText(bytes);

  RuleReader file(rulesText);
  std::vector<DateRule> dateRules;
  for (DateRule rule; ReadDateRule(file, rule);) dateRules.push_back(rule);
  std::vector<UrlRule> urlRules;
  for (UrlRule rule; ReadUrlRule(file, rule);) urlRules.push_back(rule);

  std::string datePage = templatePage;
  for (const DateRule& rule : dateRules) {
    ReplaceAll(datePage, rule.name, DateRuleText(rule.name, rule.dayOffset, rule.text, baseDate));
  }

  const StripNames names = StripNames::Read();

  // The pages and the images, side by side. An image is asked for as soon
  // as its address is likely: a strip's as soon as its own page has been
  // cut, and asked again only when the whole walk gives another.
  struct ImageAnswer {
    std::string image;
    std::string verdict;
    bool good = false;
    FetchPool::Ticket ticket = 0;
  };
  std::deque<ImageAnswer> answers;  // declared before the pool, which ends first
  FetchPool pool(std::max<size_t>(settings.maxFetchesInFlight, 1),
                 std::max<size_t>(settings.maxFetchesPerHost, 1));
  const auto askImage = [&](const std::string& image) {
    ImageAnswer* answer = &answers.emplace_back();
    answer->image = image;
    HttpRequest request;
    ParseHttpUrl(image, &request);
    answer->ticket = pool.Add(request.host, [&web, &bounds, answer]() noexcept {
      try {
        answer->good = CheckImage(web, bounds, answer->image, &answer->verdict);
      } catch (...) {
        answer->verdict = "out of memory";
      }
    });
    return answer;
  };

  report.rows.resize(urlRules.size());
  std::vector<char> found(urlRules.size(), 0);
  std::vector<std::optional<FetchPool::Ticket>> pageTickets(urlRules.size());
  const auto askPage = [&](size_t i) {
    pageTickets[i] = pool.Add(urlRules[i].host, [&, i]() noexcept {
      bool ok = false;
      try {
        CheckPage(web, settings, bounds, urlRules[i], report.rows[i], ok);
      } catch (...) {
        report.rows[i].cause = "out of memory";
      }
      found[i] = ok;
    });
  };
  // The pages of the chosen strips are asked for at once; a token that only
  // an earlier strip's identifier puts on the page is seen by the walk below.
  for (size_t i = 0; i < urlRules.size(); ++i) {
    CheckRow& row = report.rows[i];
    row.token = urlRules[i].token;
    row.name = names.NameFor(row.token);
    row.cause = SpoiledRuleCause(urlRules[i], report.ruleProblems);
    if (!row.cause.empty()) {
      row.identifier = "NotFound";  // as the run, whose fetch of it fails
    } else if (all || datePage.find(row.token) != std::string::npos) {
      askPage(i);
    }
  }

  // The template's images: a URL rule's is the first that holds its token;
  // one that holds only date rules' names is a strip of its own.
  const auto urlToken = [](const UrlRule& rule) { return rule.token; };
  const std::vector<std::string> templateLines = SplitLines(templatePage);
  const std::vector<std::string> dateLines = SplitLines(datePage);
  // Kept apart until the pages are in, as their fetches write to the rows.
  std::vector<CheckRow> dateRows;
  std::vector<ImageAnswer*> dateAnswers;
  for (size_t line = 0; line < std::min(templateLines.size(), dateLines.size()); ++line) {
    const std::vector<std::string> templateSources = ImageSources(templateLines[line]);
    const std::vector<std::string> dateSources = ImageSources(dateLines[line]);
    for (size_t k = 0; k < std::min(templateSources.size(), dateSources.size()); ++k) {
      if (FirstRuleIn(dateSources[k], urlRules, urlToken) != std::string_view::npos) continue;
      const size_t date = FirstRuleIn(templateSources[k], dateRules,
                                      [](const DateRule& rule) { return rule.name; });
      if (date == std::string_view::npos) continue;
      CheckRow row;
      row.token = dateRules[date].name;
      row.name = names.NameFor(templateSources[k]);
      row.urlRule = false;
      row.image = dateSources[k];
      dateRows.push_back(row);
      dateAnswers.push_back(askImage(row.image));
    }
  }

  // The page as the walk makes it, rule after rule; as each page is cut,
  // the image its strip will most likely show.
  std::vector<ImageAnswer*> answerOf(urlRules.size(), nullptr);
  std::string dayPage = datePage;
  for (size_t i = 0; i < urlRules.size(); ++i) {
    CheckRow& row = report.rows[i];
    row.onPage = dayPage.find(urlRules[i].token) != std::string::npos;
    if (row.onPage && !pageTickets[i] && row.cause.empty()) askPage(i);
    if (pageTickets[i]) pool.Wait(*pageTickets[i]);
    if (found[i]) {
      const std::string likely = LikelyImage(dateLines, urlRules, i, EscapeMarkup(row.identifier));
      if (!likely.empty()) answerOf[i] = askImage(likely);
    }
    if (row.onPage) ReplaceAll(dayPage, urlRules[i].token, EscapeMarkup(row.identifier));
  }
  report.rows.insert(report.rows.end(), dateRows.begin(), dateRows.end());
  answerOf.insert(answerOf.end(), dateAnswers.begin(), dateAnswers.end());

  // The images on the day's page; none for a strip whose cut failed, whose
  // image stands for no picture of the strip.
  const std::vector<std::string> dayLines = SplitLines(dayPage);
  for (size_t line = 0; line < std::min(dateLines.size(), dayLines.size()); ++line) {
    const std::vector<std::string> dateSources = ImageSources(dateLines[line]);
    const std::vector<std::string> daySources = ImageSources(dayLines[line]);
    for (size_t k = 0; k < std::min(dateSources.size(), daySources.size()); ++k) {
      const size_t url = FirstRuleIn(dateSources[k], urlRules, urlToken);
      if (url == std::string_view::npos || !report.rows[url].image.empty()) continue;
      report.rows[url].image = daySources[k];
      if (!found[url]) continue;
      if (answerOf[url] == nullptr || answerOf[url]->image != daySources[k]) {
        answerOf[url] = askImage(daySources[k]);
      }
    }
  }
  for (const ImageAnswer& answer : answers) pool.Wait(answer.ticket);
  std::vector<char> imageGood(report.rows.size(), 0);
  for (size_t i = 0; i < report.rows.size(); ++i) {
    if (report.rows[i].image.empty() || answerOf[i] == nullptr) continue;
    report.rows[i].imageVerdict = answerOf[i]->verdict;
    imageGood[i] = answerOf[i]->good;
  }

  const StripHistory history = ReadStripHistory();
  const long today = LocalDayNumber(now);
  for (size_t i = 0; i < report.rows.size(); ++i) {
    CheckRow& row = report.rows[i];
    const bool cut = i < found.size() && found[i];
    const bool pageGood = !row.urlRule || (cut && (row.cause.empty() || row.recovered));
    if (pageGood && !row.image.empty() && !imageGood[i]) {
      row.cause = "the image: " + row.imageVerdict;
      row.recovered = false;
    }
    if (row.cause.empty() && row.urlRule && row.onPage && row.image.empty()) {
      row.warnings.push_back("no image on the page shows it");
    }
    row.good = row.cause.empty();
    if (row.good) row.cause = "good";
    const StripHistory::Entry* entry = row.urlRule ? history.Find(row.token) : nullptr;
    if (entry != nullptr && cut && entry->identifier == row.identifier &&
        today > entry->changedDay) {
      row.warnings.push_back("unchanged for " + Plural(today - entry->changedDay, "day"));
    }
  }
  if (!all) {
    std::erase_if(report.rows, [](const CheckRow& row) { return !row.onPage; });
  }
  return report;
}

}  // namespace funnex
