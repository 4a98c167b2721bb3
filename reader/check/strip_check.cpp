#include "reader/check/strip_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

#include "common/comics_files.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "reader/check/strip_names.h"
#include "reader/core/apply_rules.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/image_address.h"
#include "reader/core/image_size.h"
#include "reader/core/page_images.h"
#include "reader/core/rule_file.h"
#include "reader/core/strip_cause.h"
#include "reader/core/strip_history.h"
#include "reader/core/strip_recovery.h"
#include "reader/fetch/fetch_pool.h"
#include "reader/fetch/strip_fetcher.h"
#include "web/web_address.h"

namespace funnex {
namespace {

// Enough of an image file to tell its kind.
constexpr size_t kImageHead = 64;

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
  found = CutPage(rule, page, pageUrl, &row.identifier);
  if (!found) {
    row.identifier = kNotFound;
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

// The image address that rule |rule|'s strip shows when its token gives
// way to |text|: that of the first image of |dateImages| (by line) whose
// src holds its token before any other rule's. Empty when there is none,
// or when other tokens stay in it, which the walk may still change.
std::string LikelyImage(const std::vector<std::vector<ImageSource>>& dateImages,
                        const std::vector<UrlRule>& rules, size_t rule, const std::string& text) {
  const auto token = [](const UrlRule& r) { return r.token; };
  for (const std::vector<ImageSource>& line : dateImages) {
    for (const ImageSource& image : line) {
      std::string source = image.value;
      const size_t first = FirstRuleIn(source, rules, token);
      if (first == std::string_view::npos) continue;
      if (first != rule) continue;
      ReplaceAll(source, rules[rule].token, text);
      return FirstRuleIn(source, rules, token) == std::string_view::npos ? AttributeAddress(source)
                                                                         : "";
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

// What the check reads of the comics directory.
struct CheckInput {
  RuleSet rules;
  std::string templatePage;
  std::string datePage;  // the template as the date rules leave it
  StripNames names;
};

// Reads comics.ini, comic_in.htm and the catalogue's names into |*input|,
// and the rule lines' problems into |report|. The reason the check can't
// run, or empty.
std::string ReadCheckInput(std::time_t now, CheckInput* input, CheckReport& report) {
  // A check is always today's: --date goes with a run only.
  const std::tm baseDate = BaseDate(now);
  std::optional<RuleFile> file = ReadRuleFile(baseDate);
  if (!file) return std::string("Can't read ") + kRuleFile + ".";
  report.ruleProblems = std::move(file->problems);
  std::string bytes;
  if (!comics::ReadWholeFile(kTemplatePage, &bytes)) {
    return std::string("Can't find ") + kTemplatePage + ". Run Pikora to choose your strips first.";
  }
  input->rules = std::move(file->rules);
  input->templatePage = comics::FromWindowsText(bytes);
  input->datePage = input->templatePage;
  ApplyDateRules(input->datePage, input->rules.dateRules, baseDate);
  input->names = StripNames::Read();
  return "";
}

// The rows of the check: one for each URL rule, in the rules' order, then
// one for each image of the template that only date rules' names build (a
// strip of its own; a URL rule's image is the first that holds its token).
std::vector<CheckRow> PlanRows(const CheckInput& input,
                               const std::vector<RuleLineProblem>& problems) {
  const std::vector<UrlRule>& urlRules = input.rules.urlRules;
  std::vector<CheckRow> rows(urlRules.size());
  for (size_t i = 0; i < urlRules.size(); ++i) {
    rows[i].token = urlRules[i].token;
    rows[i].name = input.names.NameFor(rows[i].token);
    rows[i].cause = SpoiledRuleCause(urlRules[i], problems);
    if (!rows[i].cause.empty()) rows[i].identifier = kNotFound;  // as the run, whose fetch fails
  }
  const auto urlToken = [](const UrlRule& rule) { return rule.token; };
  const auto dateName = [](const DateRule& rule) { return rule.name; };
  const std::vector<std::vector<ImageSource>> templateImages =
      FindImageSourcesByLine(input.templatePage);
  const std::vector<std::vector<ImageSource>> dateImages = FindImageSourcesByLine(input.datePage);
  for (size_t line = 0; line < std::min(templateImages.size(), dateImages.size()); ++line) {
    const std::vector<ImageSource>& templateSources = templateImages[line];
    const std::vector<ImageSource>& dateSources = dateImages[line];
    for (size_t k = 0; k < std::min(templateSources.size(), dateSources.size()); ++k) {
      if (FirstRuleIn(dateSources[k].value, urlRules, urlToken) != std::string_view::npos) {
        continue;
      }
      const size_t date = FirstRuleIn(templateSources[k].value, input.rules.dateRules, dateName);
      if (date == std::string_view::npos) continue;
      CheckRow& row = rows.emplace_back();
      row.token = input.rules.dateRules[date].name;
      row.name = input.names.NameFor(templateSources[k].value);
      row.urlRule = false;
      row.image = dateSources[k].address;
    }
  }
  return rows;
}

// What asking for an image gave.
struct ImageAnswer {
  std::string image;
  std::string verdict;
  bool good = false;
  FetchPool::Ticket ticket = 0;
};

// The check's pages and images, asked side by side within the settings'
// limits. Each fetch writes only to its own row or answer; the rows are read
// once their fetches have been waited for.
class StripAsking {
 public:
  // |web|, |bounds|, |rules| and |rows| must outlive the asking; |rows|
  // keeps its size.
  StripAsking(CWebAccess& web, const ReaderSettings& settings, const HttpClientOptions& bounds,
              const std::vector<UrlRule>& rules, std::vector<CheckRow>& rows)
      : web_(web),
        settings_(settings),
        bounds_(bounds),
        rules_(rules),
        rows_(rows),
        found_(rules.size(), 0),
        pageTickets_(rules.size()),
        answerOf_(rows.size(), nullptr),
        pool_(std::max<size_t>(settings.maxFetchesInFlight, 1),
              std::max<size_t>(settings.maxFetchesPerHost, 1)) {}

  // Asks for the page of the |rule|th URL rule and cuts it into its row.
  void AskPage(size_t rule) {
    pageTickets_[rule] = pool_.Add(rules_[rule].host, [this, rule]() noexcept {
      bool found = false;
      try {
        CheckPage(web_, settings_, bounds_, rules_[rule], rows_[rule], found);
      } catch (...) {
        rows_[rule].cause = "out of memory";
      }
      found_[rule] = found;
    });
  }
  bool PageAsked(size_t rule) const { return pageTickets_[rule].has_value(); }

  // Waits for the page of the |rule|th URL rule, when it was asked for;
  // true when its strip was found.
  bool PageFound(size_t rule) {
    if (pageTickets_[rule]) pool_.Wait(*pageTickets_[rule]);
    return found_[rule];
  }

  // Asks for |image| as row |row|'s image, unless it was the last asked for it.
  void AskImage(size_t row, const std::string& image) {
    if (answerOf_[row] != nullptr && answerOf_[row]->image == image) return;
    ImageAnswer* answer = &answers_.emplace_back();
    answer->image = image;
    HttpRequest request;
    ParseHttpUrl(image, &request);
    answer->ticket = pool_.Add(request.host, [this, answer]() noexcept {
      try {
        answer->good = CheckImage(web_, bounds_, answer->image, &answer->verdict);
      } catch (...) {
        answer->verdict = "out of memory";
      }
    });
    answerOf_[row] = answer;
  }

  // Waits for everything asked, and sets each row's image verdict; true at
  // a row whose image was asked for and is one.
  std::vector<char> Finish() {
    for (const std::optional<FetchPool::Ticket>& ticket : pageTickets_) {
      if (ticket) pool_.Wait(*ticket);
    }
    for (const ImageAnswer& answer : answers_) pool_.Wait(answer.ticket);
    std::vector<char> imageGood(rows_.size(), 0);
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].image.empty() || answerOf_[i] == nullptr) continue;
      rows_[i].imageVerdict = answerOf_[i]->verdict;
      imageGood[i] = answerOf_[i]->good;
    }
    return imageGood;
  }

  // True at each URL rule whose strip was found. Once Finish() has run.
  const std::vector<char>& found() const { return found_; }

 private:
  CWebAccess& web_;
  const ReaderSettings& settings_;
  const HttpClientOptions& bounds_;
  const std::vector<UrlRule>& rules_;
  std::vector<CheckRow>& rows_;
  std::vector<char> found_;
  std::vector<std::optional<FetchPool::Ticket>> pageTickets_;
  std::vector<ImageAnswer*> answerOf_;
  std::deque<ImageAnswer> answers_;  // declared before the pool, which ends first
  FetchPool pool_;
};

// The walk's steps in the check: a page is asked for when the walk comes to
// a chosen strip whose page was not asked at once, and as soon as a page is
// cut, the image its strip will most likely show is asked for too.
class CheckSteps final : public WalkSteps {
 public:
  CheckSteps(StripAsking& asking, const std::vector<UrlRule>& rules,
             const std::vector<std::vector<ImageSource>>& dateImages, std::vector<CheckRow>& rows)
      : asking_(asking), rules_(rules), dateImages_(dateImages), rows_(rows) {}

  StripCut Cut(size_t rule) override {
    if (!asking_.PageAsked(rule) && rows_[rule].cause.empty()) asking_.AskPage(rule);
    StripCut cut;
    cut.found = asking_.PageFound(rule);
    cut.identifier = rows_[rule].identifier;
    return cut;
  }
  void TokenFinal(size_t rule, const StripCut& cut, std::string_view text) override {
    rows_[rule].onPage = true;
    if (!cut.found) return;
    const std::string likely = LikelyImage(dateImages_, rules_, rule, std::string(text));
    if (!likely.empty()) asking_.AskImage(rule, likely);
  }

 private:
  StripAsking& asking_;
  const std::vector<UrlRule>& rules_;
  const std::vector<std::vector<ImageSource>>& dateImages_;
  std::vector<CheckRow>& rows_;
};

// Asks for the strips' pages and images, and sets each URL rule's image as
// the day's page shows it. The pages of the chosen strips (or with |all|,
// of every rule) are asked for at once, side by side; a token that only an
// earlier strip's identifier puts on the page is seen by the walk. True at
// each row whose image is one.
std::vector<char> AskStrips(const CheckInput& input, bool all, StripAsking& asking,
                            std::vector<CheckRow>& rows) {
  const std::vector<UrlRule>& urlRules = input.rules.urlRules;
  for (size_t i = 0; i < urlRules.size(); ++i) {
    rows[i].onPage = false;  // until the walk comes to its token
    if (!rows[i].cause.empty()) continue;
    if (all || input.datePage.find(rows[i].token) != std::string::npos) asking.AskPage(i);
  }
  for (size_t i = urlRules.size(); i < rows.size(); ++i) asking.AskImage(i, rows[i].image);

  const std::vector<std::vector<ImageSource>> dateImages = FindImageSourcesByLine(input.datePage);
  std::string dayPage = input.datePage;
  CheckSteps steps(asking, urlRules, dateImages, rows);
  WalkTokens(dayPage, urlRules, steps);

  // The images on the day's page; none is asked for a strip whose cut
  // failed, whose image stands for no picture of the strip.
  const auto urlToken = [](const UrlRule& rule) { return rule.token; };
  const std::vector<std::vector<ImageSource>> dayImages = FindImageSourcesByLine(dayPage);
  for (size_t line = 0; line < std::min(dateImages.size(), dayImages.size()); ++line) {
    const std::vector<ImageSource>& dateSources = dateImages[line];
    const std::vector<ImageSource>& daySources = dayImages[line];
    for (size_t k = 0; k < std::min(dateSources.size(), daySources.size()); ++k) {
      const size_t url = FirstRuleIn(dateSources[k].value, urlRules, urlToken);
      if (url == std::string_view::npos || !rows[url].image.empty()) continue;
      rows[url].image = daySources[k].address;
      if (asking.PageFound(url)) asking.AskImage(url, daySources[k].address);
    }
  }
  return asking.Finish();
}

// Gives each row its verdict: the page's cause, else the image's; and what
// is worth knowing besides (no image shows the strip, or the identifier
// has not changed for days).
void JudgeRows(std::vector<CheckRow>& rows, const std::vector<char>& found,
               const std::vector<char>& imageGood, std::time_t now) {
  const StripHistory history = ReadStripHistory();
  const long today = LocalDayNumber(now);
  for (size_t i = 0; i < rows.size(); ++i) {
    CheckRow& row = rows[i];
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
  CheckInput input;
  report.failure = ReadCheckInput(now, &input, report);
  if (!report.failure.empty()) return report;

  report.rows = PlanRows(input, report.ruleProblems);
  std::vector<char> imageGood;
  std::vector<char> found;
  {
    StripAsking asking(web, settings, bounds, input.rules.urlRules, report.rows);
    imageGood = AskStrips(input, all, asking, report.rows);
    found = asking.found();
  }
  JudgeRows(report.rows, found, imageGood, now);
  if (!all) {
    std::erase_if(report.rows, [](const CheckRow& row) { return !row.onPage; });
  }
  return report;
}

}  // namespace funnex
