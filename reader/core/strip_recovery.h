#pragma once

// Recovery when a web rule breaks, as a run and the check do it: when a
// rule's marker is gone from the page it fetched, or its cut is no address,
// the page reader (strip_finder.h) is asked for the page's strip. A strip
// it finds is shown only after one request for the image's first bytes
// shows a size a strip can have; otherwise nothing is shown, as without
// recovery.

#include <optional>
#include <string>
#include <string_view>

#include "reader/core/rule_file.h"
#include "reader/core/strip_finder.h"
#include "web/http_client.h"

namespace funnex {

class CWebAccess;

// True when the cut of |rule| failed in a way that recovery may mend: the
// page came whole with a 2xx status, and |rule|'s marker is not on it, or,
// for a rule of the whole-address form, what follows the marker is no
// address. A failed fetch or an identifier without its "." is not mended.
bool MayRecover(const UrlRule& rule, const FetchOutcome& outcome, std::string_view page,
                std::string_view pageUrl);

// The strip that takes the place of the token of |rule| on the day's page,
// found by |finder| on |page| (fetched finally from |pageUrl|). Only a rule
// of the whole-address form is mended in place; its image's first bytes
// (at most kImageSizeBytes, one request through |web|) must show a PNG,
// JPEG, GIF or WebP of a strip's size, and an image that only the page's
// description names must not have the shape of a card made for sharing.
// Nothing otherwise, with |*note| saying why when the finder had a strip
// (for an identifier rule: the strip it found and the whole-address line
// that would take it). Called on a fetching thread.
std::optional<FoundStrip> RecoverStrip(CWebAccess& web, const StripFinder& finder,
                                       const UrlRule& rule, std::string_view page,
                                       const std::string& pageUrl, std::string* note);

// Whether an image of |width| by |height| pixels, named only by a page's
// description, has the shape of a card for sharing (about 1.91 to 1, as
// 1200 by 630, or 2 to 1).
bool HasSharingCardShape(int width, int height);

}  // namespace funnex
