/*
 * Decides whether a page's best-ranked image is plainly its strip and, if so, builds a new
 * comics.ini line for the broken rule. SuggestStripFinder::Find scans the page, ranks its
 * candidates and lets WhyNotClear veto. It then asks Suggest for a single suggestion, which must
 * name the same address. MendedRuleLine then puts that suggestion's marker and address behind the
 * broken rule's own token, host and path. DecoyAddress holds the path tests that refuse logos,
 * icons and the like whatever their score.
 */
#include "reader/suggest/strip_finder.h"

#include <algorithm>
#include <ctime>

#include "reader/core/rule_file.h"
#include "reader/suggest/html_scan.h"
#include "reader/suggest/suggestion.h"
#include "web/web_address.h"

namespace funnex::suggest {
namespace {

bool AnyWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> list) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  });
}

// A size in a file name such as "150x150", "300x200": a thumbnail's.
bool IsThumbnailSize(std::string_view word) {
  const size_t x = word.find('x');
  // "x12" (x first), "12x" (nothing after the x) and names with no x at all are no size.
  if (x == 0 || x == std::string_view::npos || x + 1 >= word.size()) return false;
  const std::string_view width = word.substr(0, x);
  const std::string_view height = word.substr(x + 1);
  const auto digits = [](std::string_view text) {
    return text.size() <= 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // At most four digits each, so stoi cannot overflow; "150x150" is a thumbnail, "800x600" is not.
  if (!digits(width) || !digits(height)) return false;
  return std::stoi(std::string(width)) <= 300 && std::stoi(std::string(height)) <= 300;
}

// Why |address| is never taken for a strip; empty when it may be one.
std::string DecoyAddress(const std::string& address) {
  HttpRequest request;
  if (!ParseHttpUrl(address, &request)) return "not an http or https address";
  // The query is dropped and only ASCII capitals are lowered, so "/Strip.SVG?v=1" ends in ".svg".
  std::string path = request.path.substr(0, request.path.find('?'));
  std::transform(path.begin(), path.end(), path.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (path.ends_with(".svg") || path.ends_with(".ico")) return "an icon";
  const std::vector<std::string> words = NameWords(path);
  // Tests run in order and the first match decides. "logo", "icon" and "thumb" match anywhere in
  // the path ("/icons/strip.png" is an icon); the other names must be whole words of NameWords.
  if (path.find("logo") != std::string::npos) return "a logo";
  if (path.find("icon") != std::string::npos || AnyWord(words, {"emoji", "sprite", "sprites"}))
    return "an icon";
  if (path.find("thumb") != std::string::npos ||
      std::any_of(words.begin(), words.end(), [](const std::string& w) { return IsThumbnailSize(w); }))
    return "a thumbnail";
  if (AnyWord(words, {"avatar", "gravatar", "banner", "header", "masthead"}))
    return "a part of the site's frame";
  if (AnyWord(words, {"arrow", "prev", "previous", "next", "nav", "button", "btn"}))
    return "a navigation image";
  if (AnyWord(words, {"og", "opengraph", "social", "share", "sharing", "card", "twitter",
                      "facebook"}))
    return "a card for sharing";
  if (AnyWord(words, {"pixel", "spacer", "blank", "placeholder", "default", "1x1"}))
    return "a placeholder";
  return "";
}

// Whether no <img> and no script shows |address|, only the page's
// description names it.
bool DescribedOnly(const PageScan& scan, const std::string& pageUrl, const std::string& address) {
  for (const ImageRef& image : scan.images) {
    // Only <img> and script references count; a reference from any other source leaves the address
    // described only.
    if (image.source != ImageRef::Source::kImg && image.source != ImageRef::Source::kScript)
      continue;
    std::string resolved;
    // References are resolved against the page's address so that relative values compare equal to
    // the absolute candidate address.
    if (ResolveHttpUrl(pageUrl, image.value, &resolved) && resolved == address) return false;
  }
  return true;
}

class SuggestStripFinder final : public StripFinder {
 public:
  std::optional<FoundStrip> Find(std::string_view page, const std::string& pageUrl,
                                 const UrlRule& rule) const override {
    const PageScan scan = ScanPage(page);
    const std::vector<Candidate> ranked = RankCandidates(scan, pageUrl);
    // An empty reason means ranked is not empty, so front() below is valid.
    if (!WhyNotClear(ranked).empty()) return std::nullopt;
    const Candidate& best = ranked.front();
    // The rule asks for its own address; the page's references resolve
    // against the address that answered.
    const std::string asked = "http://" + rule.host + rule.path;
    // One suggestion is enough, since only the first is compared with the best candidate.
    const SuggestResult suggested = Suggest(std::string(page), asked, pageUrl, std::time(nullptr), 1);
    if (suggested.suggestions.empty()) return std::nullopt;
    const Suggestion& first = suggested.suggestions.front();
    // Where Suggest's first choice is another image, or it found no rule, the recovery is refused
    // rather than given a rule that reaches a different image.
    if (first.candidate.address != best.address || first.urlRule.rule.empty()) return std::nullopt;
    FoundStrip found;
    found.address = best.address;
    for (const std::string& reason : best.reasons)
      found.reasons += (found.reasons.empty() ? "" : ", ") + reason;
    if (found.reasons.empty()) found.reasons = "the page's likeliest strip";
    found.ruleLine = MendedRuleLine(rule, first.urlRule.rule);
    if (found.ruleLine.empty()) return std::nullopt;
    found.describedOnly = DescribedOnly(scan, pageUrl, best.address);
    return found;
  }
};

}  // namespace

std::string WhyNotClear(const std::vector<Candidate>& ranked) {
  if (ranked.empty()) return "the page shows no image that may be a strip";
  const Candidate& best = ranked.front();
  const std::string decoy = DecoyAddress(best.address);
  if (!decoy.empty()) return "its likeliest image is " + decoy;
  if (best.score < kMinRecoveredScore) return "no image on the page is clearly a strip";
  if (ranked.size() > 1) {
    const int lead = best.score - ranked[1].score;
    // 9 over 6: lead 3, and 9 is not below 9, so it is clear. 9 over 7: lead 2, and 6 is below 9,
    // so it is not. 4 over 2: lead 2, and 6 is not below 4, so it is clear.
    if (lead < 2 || 3 * lead < best.score) return "two images on the page may be the strip";
  }
  return "";
}

std::string MendedRuleLine(const UrlRule& rule, std::string_view suggested) {
  // token|host|path|marker|ADDRESS, where only the marker may hold a "|".
  size_t at = 0;
  // Skips the first three separators, which are the only "|" outside the marker: "t|h|/p|m|X"
  // leaves at pointing to "m|X".
  for (int field = 0; field < 3; ++field) {
    at = suggested.find('|', at);
    if (at == std::string_view::npos) return "";
    ++at;
  }
  // Only a suggestion in the whole-address form, ending in kAddressFormSuffix, can be mended.
  if (!suggested.ends_with(kAddressFormSuffix)) return "";
  return rule.token + "|" + rule.host + "|" + rule.path + "|" + std::string(suggested.substr(at));
}

std::shared_ptr<const StripFinder> NewStripFinder() {
  return std::make_shared<SuggestStripFinder>();
}

}  // namespace funnex::suggest
