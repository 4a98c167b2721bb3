#pragma once

// Rules from a page: for its likeliest comic images, the lines to add to
// comics.ini and Pikora.ini, each tried on the same page with the rule code
// a run uses before it is offered.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "reader/suggest/image_candidates.h"

namespace funnex::suggest {

// One way to get an image onto the day's page: a rule and the strip's
// catalogue line that shows what it yields.
struct RuleLines {
  std::string rule;       // the line for comics.ini
  std::string catalogue;  // the line for Pikora.ini
  // The image address that the page shows once the rule has run on the
  // same page: the candidate's own, or the rule is not offered.
  std::string result;
};

struct Suggestion {
  Candidate candidate;
  // A whole-address URL rule; empty when no marker gives back the address.
  RuleLines urlRule;
  // Its marker holds text that looks like it changes from day to day.
  bool markerMayChange = false;
  // How often its marker occurs on the page: more than once only when every
  // marker that occurs once holds changing text; the first is the image's.
  size_t markerOccurrences = 1;
  // A URL rule of the classic form, which cuts only the identifier up to the
  // next "." and leaves the address's other parts to the catalogue line:
  // offered when the whole-address rule is missing or its marker may change.
  RuleLines idRule;
  // A date rule, when the address holds the day's date; else empty.
  RuleLines dateRule;
  // When the image was fetched to prove it: what it is ("a PNG of 900 by
  // 300 pixels"), or why it is no strip ("the site answered 404", "a 16 by
  // 16 pixel image, too small to be a strip"). Both empty when unchecked.
  std::string image;
  std::string failure;
};

struct SuggestResult {
  std::string askedUrl;
  std::string pageUrl;
  std::string name;  // the strip's name for Pikora.ini
  // Candidates that have at least one rule, best first, at most as many as
  // asked for. Empty when the page has no comic image a rule can reach.
  std::vector<Suggestion> suggestions;
  size_t candidates = 0;  // images that were not left out as decoys
};

// Rules for |page|, asked for at |askedUrl| and fetched in the end from
// |pageUrl| (after redirects), for the |count| best candidates that a rule
// can reach. The rules ask for |askedUrl|, as the user gave it, since a
// site's front page may redirect to the day's own address; the page's
// references resolve against |pageUrl|, as in a run. Date rules count their
// days from the base date of |now|.
SuggestResult Suggest(const std::string& page, const std::string& askedUrl,
                      const std::string& pageUrl, std::time_t now, size_t count = 3);

// |text| for a catalogue line's HTML: "&", "<", ">" and '"' as character
// references, every other byte as it is.
std::string HtmlText(std::string_view text);

// The result as Funnex prints it: each candidate with its reasons, its
// lines for comics.ini and Pikora.ini, and the address the rule gave; a
// candidate whose image failed its check is listed apart, with the cause,
// and without lines.
std::string FormatSuggestions(const SuggestResult& result);

}  // namespace funnex::suggest
