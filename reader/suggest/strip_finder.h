#pragma once

// The page reader as the strip finder of recovery (reader/core/strip_finder.h):
// the strip of a page whose rule broke, when one image is clearly it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/core/strip_finder.h"
#include "reader/suggest/image_candidates.h"

namespace funnex::suggest {

// A strip is taken only with at least this score: more than a bare <img>
// or a lone og:image says.
constexpr int kMinRecoveredScore = 3;

// Why the best of |ranked| (RankCandidates' order, best first) is not
// clearly the strip; empty when it is. It is clearly the strip when its
// score is at least kMinRecoveredScore and leads the next candidate's by a
// third of its own, and by 2 at least (9 over 6, 4 over 2, but not 9 over
// 7): a page reader that scores differently shifts both, and the margin
// stays a margin. Whatever the score, an address whose path names a logo,
// an icon, a thumbnail (a "thumb" folder, or a size such as 150x150 in the
// name), an avatar, a sprite, a banner or header, an arrow or button of the
// page's navigation, or a card for sharing (og, social, share, card) is
// refused, as are .svg and .ico files.
std::string WhyNotClear(const std::vector<Candidate>& ranked);

// The whole-address line of comics.ini for |rule|'s token, host and path
// that a suggestion's line |suggested| (another token, the same page)
// gives; empty when |suggested| is no such line.
std::string MendedRuleLine(const UrlRule& rule, std::string_view suggested);

// The strip finder that reads pages with the page reader of --suggest.
std::shared_ptr<const StripFinder> NewStripFinder();

}  // namespace funnex::suggest
