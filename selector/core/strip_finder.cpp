/*
 * Turns a strip page's address into picture proposals. Find parses the address, fetches the page
 * through web_ and runs the page reader's Suggest on it. For each suggestion it then builds a
 * FoundPicture from TakeRules and fetches that picture, capped at kMostPictureBytes. The cancel
 * flag in bounds_ is checked after the page fetch and after each picture fetch, and a cancel
 * returns at once. A failure of the page goes into found.error as a whole sentence, while a
 * picture's own failure goes into its imageCause and does not stop the pictures after it.
 */
#include "selector/core/strip_finder.h"

#include "reader/core/strip_cause.h"
#include "reader/suggest/suggestion.h"
#include "web/web_address.h"

namespace pikora {

namespace {

// True only when the options carry a cancel flag and it has been set; options without a flag never
// cancel.
bool Cancelled(const funnex::HttpClientOptions& bounds) {
  return bounds.cancel != nullptr && bounds.cancel->load();
}

// The rules Pikora takes for one proposal: the whole-address web rule where
// there is one, else the one that cuts the identifier, and the date rule
// besides. The HTML line is the web rule's, or the date rule's without one.
StripProposal TakeRules(const funnex::suggest::Suggestion& s, const std::string& name) {
  StripProposal proposal;
  proposal.name = name;
  // Takes urlRule when its rule is non-empty, else idRule, whose rule may itself be empty when
  // only a date rule reaches the picture.
  const funnex::suggest::RuleLines& web = !s.urlRule.rule.empty() ? s.urlRule : s.idRule;
  proposal.webRule = web.rule;
  proposal.dateRule = s.dateRule.rule;
  // The HTML line follows the web rule chosen above, so with an empty web rule it comes from the
  // date rule.
  proposal.catalogueLine = !web.rule.empty() ? web.catalogue : s.dateRule.catalogue;
  return proposal;
}

}  // namespace

StripFinder::StripFinder(std::unique_ptr<funnex::HttpClient> client,
                         const funnex::HttpClientOptions& bounds)
    : web_(std::move(client)), bounds_(bounds) {}

StripFinder::~StripFinder() = default;

bool StripFinder::IsWebAddress(const std::string& address) {
  funnex::HttpRequest request;
  return funnex::ParseHttpUrl(address, &request);
}

FoundStrip StripFinder::Find(const std::string& address, std::time_t now) {
  FoundStrip found;
  funnex::HttpRequest request;
  if (!funnex::ParseHttpUrl(address, &request)) {
    found.error = "\"" + address + "\" is not an http or https address.";
    return found;
  }
  // The address as it will be asked for, rebuilt from the parsed request; it names the page in a
  // fetch error and stands in for the page's address when the outcome gives no final URL.
  const std::string asked = funnex::FormatHttpUrl(request);
  // A nonzero port in the parsed request sets portDropped, which the dialog turns into a warning.
  found.portDropped = request.port != 0;
  std::string page;
  const funnex::FetchOutcome outcome = web_.FetchRequest(request, page);
  // Checked before the failure is described, so a fetch stopped by the flag reports cancelled with
  // an empty error rather than a fetch failure.
  if (Cancelled(bounds_)) {
    found.cancelled = true;
    return found;
  }
  if (const std::string cause = funnex::DescribeFetchFailure(outcome, bounds_); !cause.empty()) {
    found.error = "Can't read the page " + asked + ": " + cause + ".";
    return found;
  }
  found.pageUrl = outcome.finalUrl.empty() ? asked : outcome.finalUrl;
  const funnex::suggest::SuggestResult result =
      funnex::suggest::Suggest(page, asked, found.pageUrl, now, kMostPictures);
  found.name = result.name;
  if (result.suggestions.empty()) {
    found.error = "Found no picture on " + found.pageUrl + " that a rule can reach.";
    return found;
  }
  for (const funnex::suggest::Suggestion& s : result.suggestions) {
    FoundPicture picture{TakeRules(s, result.name), s.candidate.address, {}, {}};
    funnex::HttpRequest image;
    if (!funnex::ParseHttpUrl(picture.imageUrl, &image)) {
      picture.imageCause = "not an http or https address";
    } else {
      const funnex::FetchOutcome got =
          web_.FetchRequest(image, picture.imageBytes, kMostPictureBytes);
      // An oversized picture gets a cause of its own: kMostPictureBytes is 8 << 20, so shifting it
      // right by 20 gives "larger than 8 MB".
      picture.imageCause = got.error == funnex::FetchError::kTooLarge
                               ? "larger than " + std::to_string(kMostPictureBytes >> 20) + " MB"
                               : funnex::DescribeFetchFailure(got, bounds_);
      // Bytes that came whole but that ImageKind does not recognise are refused as well.
      if (picture.imageCause.empty() && funnex::ImageKind(picture.imageBytes).empty())
        picture.imageCause = "not a PNG, JPEG, GIF or WebP picture";
      // Leaves imageBytes non-empty only when imageCause is empty, as FoundPicture promises.
      if (!picture.imageCause.empty()) picture.imageBytes.clear();
    }
    // On a cancel the pictures gathered so far are dropped, so a cancelled result never holds a
    // partial list.
    if (Cancelled(bounds_)) {
      found.cancelled = true;
      found.pictures.clear();
      return found;
    }
    found.pictures.push_back(std::move(picture));
  }
  return found;
}

}  // namespace pikora
