#pragma once

// funnex --check: which strips work today, and why not. It reads the
// current directory's comics.ini, comic_in.htm, strip history and the
// catalogue's names (Pikora.ini), asks the page of each URL rule whose
// strip is chosen on comic_in.htm (or of every URL rule) and the image of
// each strip on the page, and writes nothing.

#include <ctime>
#include <string>
#include <vector>

#include "common/comics_files.h"
#include "reader/core/reader_settings.h"
#include "reader/core/rule_lines.h"
#include "web/web_access.h"

namespace funnex {

// The template page whose strips are checked, in the current directory.
using comics::kTemplatePage;

// One strip: a URL rule, or a date rule that builds an image address.
struct CheckRow {
  std::string token;
  std::string name;  // the strip's name in the catalogue; empty when unknown
  bool urlRule = true;
  bool onPage = true;  // the token is on the template page: the strip is chosen
  // The URL rule's page: the address asked, the one that answered.
  std::string asked;
  std::string finalUrl;
  long status = 0;
  long long bytes = 0;
  long milliseconds = 0;
  std::string identifier;  // the cut, or "NotFound"
  // The image as the day's page shows it, and what asking for it gave.
  std::string image;
  std::string imageVerdict;
  bool good = false;
  std::string cause;                  // "good", or why not
  // The rule failed, and recovery found the strip (|identifier|); the
  // mended line is among the warnings. Not good: the rule needs mending.
  bool recovered = false;
  std::vector<std::string> warnings;  // worth knowing, but not a failure
};

struct CheckReport {
  bool all = false;     // every URL rule has a row; otherwise only the chosen strips
  std::string failure;  // why the check could not run at all; empty when it ran
  std::vector<RuleLineProblem> ruleProblems;
  std::vector<CheckRow> rows;
  bool AllGood() const;
};

// Checks the strips of the current directory for the day of |now|, with
// the fetch limits of |settings|; every fetch goes through |web|. The
// strips chosen on comic_in.htm, or with |all| every URL rule, chosen or
// not. No image is asked for a strip whose cut failed, and no page for a
// rule read from a line that is not a rule.
CheckReport RunStripCheck(CWebAccess& web, const ReaderSettings& settings,
                          const HttpClientOptions& bounds, std::time_t now, bool all);

}  // namespace funnex
