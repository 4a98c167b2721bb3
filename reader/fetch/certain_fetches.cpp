#include "reader/fetch/certain_fetches.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <utility>

namespace funnex {
namespace {

using Range = std::pair<size_t, size_t>;  // [first, second) in the page

// Tokens longer than this are not checked at the edges of known text: the
// checks would cost too much, and giving up on those bytes is always safe.
constexpr size_t kLongToken = 512;

// Which bytes a token holds past its first byte, and before its last: known
// text can only continue a match at its front, or begin one at its back,
// with such a byte.
struct TokenBytes {
  explicit TokenBytes(std::string_view token) {
    for (size_t i = 0; i < token.size(); ++i) {
      const auto byte = static_cast<unsigned char>(token[i]);
      if (i > 0) afterFirst.set(byte);
      if (i + 1 < token.size()) beforeLast.set(byte);
    }
  }
  std::bitset<256> afterFirst;
  std::bitset<256> beforeLast;
};

// The page as the walk may have left it, known only in part: runs of the
// original page that are certain to stand there unchanged, in page order,
// with text that is not known between any two of them, and maybe before the
// first and after the last. Unknown text (identifiers that were inserted,
// and original text that a rule may or may not have replaced) may be empty
// and may be anything.
class PartlyKnownPage {
 public:
  explicit PartlyKnownPage(std::string_view page) : page_(page) {
    if (!page.empty()) runs_.push_back({0, page.size()});
  }

  bool hasUnknown() const { return hasUnknown_; }

  // Every match of |token| that lies wholly inside a known run, in page
  // order: each is certain to be on the page.
  std::vector<Range> SureMatches(std::string_view token) const {
    std::vector<Range> matches;
    for (size_t at = page_.find(token); at != std::string_view::npos;
         at = page_.find(token, at + 1)) {
      auto run = std::upper_bound(runs_.begin(), runs_.end(), at,
                                  [](size_t a, const Range& r) { return a < r.first; });
      if (run != runs_.begin() && at + token.size() <= std::prev(run)->second) {
        matches.push_back({at, at + token.size()});
      }
    }
    return matches;
  }

  // Accounts for a rule that may replace every |token| by a text not known,
  // given the token's |sureMatches|: every byte that a match may cover
  // becomes unknown.
  void ForgetMatches(std::string_view token, const std::vector<Range>& sureMatches) {
    const TokenBytes bytes(token);
    std::vector<Range> kept;
    kept.reserve(runs_.size());
    bool gap = unknownFirst_;  // unknown text stands before the next kept run
    auto sure = sureMatches.begin();
    for (size_t r = 0; r < runs_.size(); ++r) {
      const Range run = runs_[r];
      const bool unknownBefore = r > 0 || unknownFirst_;
      const bool unknownAfter = r + 1 < runs_.size() || unknownLast_;
      std::vector<Range> covered = EdgeMatches(run, unknownBefore, unknownAfter, token, bytes);
      for (; sure != sureMatches.end() && sure->first < run.second; ++sure)
        covered.push_back(*sure);
      std::sort(covered.begin(), covered.end());

      if (r > 0) gap = true;
      size_t from = run.first;  // the first byte not yet kept or covered
      for (const Range& range : covered) {
        if (range.second <= from) continue;
        if (range.first > from) Keep({from, range.first}, gap, kept);
        gap = true;
        hasUnknown_ = true;
        from = range.second;
      }
      if (from < run.second) Keep({from, run.second}, gap, kept);
    }
    unknownLast_ = unknownLast_ || gap;
    if (kept.empty()) unknownFirst_ = unknownLast_ = !page_.empty();
    runs_.swap(kept);
  }

 private:
  void Keep(Range run, bool& gap, std::vector<Range>& kept) {
    if (kept.empty()) unknownFirst_ = gap;
    kept.push_back(run);
    gap = false;
  }

  // The bytes of |run| that a match of |token| may cover when it comes in
  // from the unknown text before the run, or goes on into the unknown text
  // behind it.
  std::vector<Range> EdgeMatches(Range run, bool unknownBefore, bool unknownAfter,
                                 std::string_view token, const TokenBytes& bytes) const {
    const std::string_view text = page_.substr(run.first, run.second - run.first);
    const size_t n = text.size();
    // A match that does both passes both tests.
    const bool fromBefore =
        unknownBefore && bytes.afterFirst.test(static_cast<unsigned char>(text.front()));
    const bool intoAfter =
        unknownAfter && bytes.beforeLast.test(static_cast<unsigned char>(text.back()));
    if (!fromBefore && !intoAfter) return {};
    if (token.size() > kLongToken) return {run};
    size_t headCovered = 0;  // bytes at the front covered by a match from before
    size_t tailCovered = n;  // start of the bytes covered by a match going on behind
    for (size_t outside = 1; outside < token.size(); ++outside) {
      // The token begins |outside| bytes before the run.
      if (fromBefore) {
        const std::string_view rest = token.substr(outside);
        const size_t overlap = std::min(rest.size(), n);
        if ((overlap == rest.size() || intoAfter) &&
            text.substr(0, overlap) == rest.substr(0, overlap)) {
          headCovered = std::max(headCovered, overlap);
        }
      }
      // The token ends |outside| bytes behind the run.
      if (intoAfter) {
        const std::string_view head = token.substr(0, token.size() - outside);
        const size_t overlap = std::min(head.size(), n);
        if ((overlap == head.size() || fromBefore) &&
            text.substr(n - overlap) == head.substr(head.size() - overlap)) {
          tailCovered = std::min(tailCovered, n - overlap);
        }
      }
    }
    std::vector<Range> covered;
    if (headCovered > 0) covered.push_back({run.first, run.first + headCovered});
    if (tailCovered < n) covered.push_back({run.first + tailCovered, run.second});
    return covered;
  }

  std::string_view page_;
  std::vector<Range> runs_;
  bool unknownFirst_ = false;
  bool unknownLast_ = false;
  bool hasUnknown_ = false;
};

}  // namespace

std::vector<bool> CertainFetches(std::string_view page, const std::vector<UrlRule>& rules) {
  std::vector<bool> certain(rules.size(), false);
  PartlyKnownPage known(page);
  for (size_t i = 0; i < rules.size(); ++i) {
    const std::string_view token = rules[i].token;
    const std::vector<Range> sureMatches = known.SureMatches(token);
    certain[i] = !sureMatches.empty();
    // A rule whose token can't be on the page changes nothing.
    if (certain[i] || known.hasUnknown()) known.ForgetMatches(token, sureMatches);
  }
  return certain;
}

}  // namespace funnex
