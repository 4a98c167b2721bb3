#include "reader/core/certain_fetches.h"

#include <algorithm>
#include <string>
#include <utility>

namespace funnex {
namespace {

// The page as the walk may have left it, known only in part: a sequence of
// pieces, each either a run of the original page that is certain to stand
// there unchanged, or text that is not known (identifiers that were
// inserted, and original text that a rule may or may not have replaced).
// Unknown text may be empty and may be anything. Two known runs always have
// unknown text between them.
class PartlyKnownPage {
 public:
  explicit PartlyKnownPage(std::string_view page) : page_(page) {
    if (!page.empty()) pieces_.push_back({0, page.size()});
  }

  // True when |token| lies wholly inside a known run.
  bool SurelyHolds(std::string_view token) const {
    return std::any_of(pieces_.begin(), pieces_.end(), [&](const Piece& piece) {
      return !piece.unknown() && Text(piece).find(token) != std::string_view::npos;
    });
  }

  // True when some walk may find |token| on the page.
  bool MayHold(std::string_view token) const {
    return SurelyHolds(token) || std::any_of(pieces_.begin(), pieces_.end(),
                                             [](const Piece& piece) { return piece.unknown(); });
  }

  // Accounts for a rule that may replace every |token| by a text not known:
  // every byte that a match may cover becomes unknown.
  void ForgetMatches(std::string_view token) {
    std::vector<Piece> result;
    result.reserve(pieces_.size());
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const Piece& piece = pieces_[i];
      if (piece.unknown()) {
        AppendUnknown(result);
        continue;
      }
      const bool unknownBefore = i > 0;  // a known run's neighbours are unknown
      const bool unknownAfter = i + 1 < pieces_.size();
      AppendSplit(piece, Matches(Text(piece), unknownBefore, unknownAfter, token), result);
    }
    pieces_.swap(result);
  }

 private:
  static constexpr size_t kLongToken = 512;

  using Range = std::pair<size_t, size_t>;  // [first, second) in a piece

  struct Piece {
    static constexpr size_t kUnknown = std::string_view::npos;
    size_t begin;  // kUnknown for unknown text
    size_t end;
    bool unknown() const { return begin == kUnknown; }
  };

  std::string_view Text(const Piece& piece) const {
    return page_.substr(piece.begin, piece.end - piece.begin);
  }

  static void AppendUnknown(std::vector<Piece>& pieces) {
    if (pieces.empty() || !pieces.back().unknown()) {
      pieces.push_back({Piece::kUnknown, Piece::kUnknown});
    }
  }

  // The byte ranges of |text| that a match of |token| may cover, in order
  // of their starts: matches inside |text|, and matches that reach over an
  // edge into the unknown text beside it.
  static std::vector<Range> Matches(std::string_view text, bool unknownBefore, bool unknownAfter,
                                    std::string_view token) {
    const size_t n = text.size();
    // Long tokens would make the edge checks cost too much; giving up on the
    // bytes beside unknown text is always safe.
    if (token.size() > kLongToken && (unknownBefore || unknownAfter)) return {{0, n}};
    size_t headCovered = 0;  // bytes at the front covered by a match from before
    size_t tailCovered = n;  // start of the bytes covered by a match going on behind
    for (size_t outside = 1; outside < token.size(); ++outside) {
      // The token begins |outside| bytes before the run.
      if (unknownBefore) {
        const std::string_view rest = token.substr(outside);
        const size_t overlap = std::min(rest.size(), n);
        if ((overlap == rest.size() || unknownAfter) &&
            text.substr(0, overlap) == rest.substr(0, overlap)) {
          headCovered = std::max(headCovered, overlap);
        }
      }
      // The token ends |outside| bytes behind the run.
      if (unknownAfter) {
        const std::string_view head = token.substr(0, token.size() - outside);
        const size_t overlap = std::min(head.size(), n);
        if ((overlap == head.size() || unknownBefore) &&
            text.substr(n - overlap) == head.substr(head.size() - overlap)) {
          tailCovered = std::min(tailCovered, n - overlap);
        }
      }
    }
    std::vector<Range> ranges;
    if (headCovered > 0) ranges.push_back({0, headCovered});
    for (size_t at = text.find(token); at != std::string_view::npos;
         at = text.find(token, at + 1)) {
      ranges.push_back({at, at + token.size()});
    }
    if (tailCovered < n) ranges.push_back({tailCovered, n});
    std::sort(ranges.begin(), ranges.end());
    return ranges;
  }

  // Appends |piece| to |pieces| with unknown text in place of |covered|.
  static void AppendSplit(const Piece& piece, const std::vector<Range>& covered,
                          std::vector<Piece>& pieces) {
    size_t from = 0;  // the first byte not yet appended
    for (const Range& range : covered) {
      if (range.second <= from) continue;
      if (range.first > from) pieces.push_back({piece.begin + from, piece.begin + range.first});
      AppendUnknown(pieces);
      from = range.second;
    }
    if (piece.begin + from < piece.end) pieces.push_back({piece.begin + from, piece.end});
  }

  std::string_view page_;
  std::vector<Piece> pieces_;
};

}  // namespace

std::vector<bool> CertainFetches(std::string_view page, const std::vector<UrlRule>& rules) {
  std::vector<bool> certain(rules.size(), false);
  PartlyKnownPage known(page);
  for (size_t i = 0; i < rules.size(); ++i) {
    const std::string_view token = rules[i].token;
    certain[i] = known.SurelyHolds(token);
    if (known.MayHold(token)) known.ForgetMatches(token);
  }
  return certain;
}

}  // namespace funnex
