/*
 * Decides when a broken web rule may be recovered, and checks a strip the page reader offers
 * before it is shown. MayRecover judges the fetched page. RecoverStrip asks the StripFinder,
 * fetches the first bytes of its image through CWebAccess, and returns the strip only when every
 * check passes, leaving a reason in |*note| when one fails.
 */
#include "reader/core/strip_recovery.h"

#include "reader/core/image_address.h"
#include "reader/core/image_size.h"
#include "reader/core/strip_cause.h"
#include "web/web_access.h"
#include "web/web_address.h"

namespace funnex {

bool MayRecover(const UrlRule& rule, const FetchOutcome& outcome, std::string_view page,
                std::string_view pageUrl) {
  // Any failure that DescribeFetchFailure names under default options rules recovery out, even
  // when the page lacks the marker.
  if (!DescribeFetchFailure(outcome, HttpClientOptions{}).empty()) return false;
  if (page.find(rule.marker) == std::string_view::npos) return true;
  // The marker is present, so only a whole-address rule can still fail, when no image address
  // follows it.
  if (rule.form != UrlRuleForm::kAddress) return false;
  std::string address;
  return !FindImageAddress(page, rule.marker, pageUrl, &address);
}

bool HasSharingCardShape(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Width over height in hundredths: 1200x630 is 190, 1024x512 is 200.
  const long ratio = static_cast<long>(width) * 100 / height;
  return ratio >= 185 && ratio <= 205;
}

std::optional<FoundStrip> RecoverStrip(CWebAccess& web, const StripFinder& finder,
                                       const UrlRule& rule, std::string_view page,
                                       const std::string& pageUrl, std::string* note) {
  note->clear();
  std::optional<FoundStrip> found = finder.Find(page, pageUrl, rule);
  if (!found) return std::nullopt;
  if (rule.form != UrlRuleForm::kAddress) {
    // The token stands for a part of the address only: the catalogue line
    // would have to change with the rule, so the page is left as it was.
    *note = "the page's strip seems to be " + found->address +
            "; a rule of the whole-address form would take it, with the token as the whole "
            "image address in Pikora.ini: " + found->ruleLine;
    return std::nullopt;
  }
  HttpRequest request;
  // An address that won't parse as an HTTP request is dropped with |*note| left empty.
  if (!ParseHttpUrl(found->address, &request)) return std::nullopt;
  std::string head;
  const FetchOutcome outcome = web.FetchRequest(request, head, kImageSizeBytes);
  // Any 2xx status counts as success here, so a body cut off at kImageSizeBytes is still read.
  const std::string failure = outcome.status / 100 == 2 ? "" : DescribeFetchFailure(outcome, {});
  const std::string refused = "the page's likeliest strip " + found->address + " was not shown: ";
  if (!failure.empty()) {
    *note = refused + failure;
    return std::nullopt;
  }
  const std::optional<ImageSize> size = ReadImageSize(head);
  if (!size) {
    *note = refused + "it is no PNG, JPEG, GIF or WebP image";
    return std::nullopt;
  }
  const std::string tooSmall = NotAStripCause(*size);
  if (!tooSmall.empty()) {
    *note = refused + tooSmall;
    return std::nullopt;
  }
  if (found->describedOnly && HasSharingCardShape(size->width, size->height)) {
    *note = refused + "only the page's description names it, and it has the shape of a card "
                      "for sharing";
    return std::nullopt;
  }
  return found;
}

}  // namespace funnex
