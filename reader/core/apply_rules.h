#pragma once

// How comics.ini's rules are applied to a page: the file read into its date
// rules and URL rules, the date rules filled in for a day, and the walk that
// puts each URL rule's cut in place of its token. A run, --check and
// --suggest all read and apply the rules here; the format of the rules
// themselves: rule_file.h.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/comics_files.h"
#include "reader/core/rule_file.h"
#include "reader/core/rule_lines.h"
#include "reader/core/strip_finder.h"

namespace funnex {

// What stands in place of a token whose strip was not found.
using comics::kNotFound;
// The message list's line for such a strip.
constexpr char kNotFoundLine[] = "Error parsing for the comic id from the web page.";

// Replaces every occurrence of |token| in |page|, from left to right, by
// |text|; inserted text is never searched again. One pass over the page,
// which is rebuilt at most once. REQUIRES: |token| is not empty.
void ReplaceAll(std::string& page, std::string_view token, std::string_view text);

// The rules of comics.ini, in the file's order, as the run reads them.
struct RuleSet {
  std::vector<DateRule> dateRules;
  std::vector<UrlRule> urlRules;
};

// The rules of |text| (comics.ini, line ends as LF).
RuleSet ParseRules(std::string_view text);

// comics.ini of the current directory.
struct RuleFile {
  RuleSet rules;
  // The lines not read as meant, their date rules tried on the day read for.
  std::vector<RuleLineProblem> problems;
};

// Reads comics.ini of the current directory, whatever its line ends, and
// tries its lines on the day of |baseDate|. Nothing, when the file can't be
// read.
std::optional<RuleFile> ReadRuleFile(const std::tm& baseDate);

// Fills each date rule's text for the day of |baseDate| in place of its
// name, rule after rule, each seeing the page as the rules before it left it.
void ApplyDateRules(std::string& page, const std::vector<DateRule>& rules, const std::tm& baseDate);

// Cuts what |rule| takes out of |page|, fetched finally from |pageUrl|, into
// |*cut|: the identifier, or for the whole-address form the image's absolute
// address. False, with |*cut| empty, when the page holds none.
bool CutPage(const UrlRule& rule, std::string_view page, std::string_view pageUrl,
             std::string* cut);

// What a URL rule's page gave the walk.
struct StripCut {
  bool found = false;
  std::string identifier;  // the cut, or the recovered strip's address
  std::string cause;       // why nothing was found, or why the rule failed
  std::optional<FoundStrip> recovered;
  std::string note;  // what recovery has to say when it found nothing
};

// What the walk asks of its caller, and tells it. Called on the walk's
// thread only.
class WalkSteps {
 public:
  virtual ~WalkSteps() = default;

  // The cut of the page of the |rule|th URL rule. Asked once at most for a
  // rule, in the rules' order, and only for a rule whose token is on the
  // page at its turn.
  virtual StripCut Cut(size_t rule) = 0;

  // A line for the message list.
  virtual void Line(const std::string& /*line*/) {}
  // A line on why a strip failed, for standard error.
  virtual void Failure(const std::string& /*text*/) {}

  // The token of the |rule|th URL rule now has its final text |text| on the
  // page, in place of every occurrence: |cut| escaped, or kNotFound.
  virtual void TokenFinal(size_t /*rule*/, const StripCut& /*cut*/, std::string_view /*text*/) {}
};

// The walk over |page|, one URL rule after the other in the order of
// |rules|: a rule whose token is on the page as the rules before it left it
// has its page cut (|steps|.Cut) and its token replaced by the cut, escaped
// so that text from the web adds no markup; a strip that was not found gives
// kNotFound. A rule whose token is not on the page asks for nothing.
void WalkTokens(std::string& page, const std::vector<UrlRule>& rules, WalkSteps& steps);

}  // namespace funnex
