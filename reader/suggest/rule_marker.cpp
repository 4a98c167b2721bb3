#include "reader/suggest/rule_marker.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace funnex::suggest {
namespace {

// How often |marker| occurs in |page|, counted up to |most|.
size_t Occurrences(std::string_view page, std::string_view marker, size_t most) {
  size_t count = 0;
  for (size_t at = page.find(marker); at != std::string_view::npos && count < most;
       at = page.find(marker, at + 1))
    ++count;
  return count;
}

bool CantStandInRule(char c) { return c == '\n' || c == '\r' || c == '|' || c == '\0'; }

// 0: the marker begins a tag, an attribute's name or a folder of an
// address; 1: a quote; 2: elsewhere.
int BoundaryRank(std::string_view page, size_t start) {
  const unsigned char c = static_cast<unsigned char>(page[start]);
  if (c == '<') return 0;
  if (start > 0 && page[start - 1] == '/' && std::isalnum(c)) return 0;
  const bool afterBlank = start > 0 && std::isspace(static_cast<unsigned char>(page[start - 1]));
  if (afterBlank && std::isalpha(c)) return 0;
  if (c == '"' || c == '\'') return 1;
  return 2;
}

}  // namespace

bool Sturdier(const Marker& a, const Marker& b) {
  return std::make_tuple(a.holdsChangingText, a.occurrences > 1, a.rank, a.text.size()) <
         std::make_tuple(b.holdsChangingText, b.occurrences > 1, b.rank, b.text.size());
}

std::vector<Marker> ChooseMarkers(std::string_view page, const std::vector<bool>& changing,
                                  size_t end, size_t limit) {
  constexpr size_t kMostCounted = 1000;
  std::vector<Marker> choices;
  size_t changingBytes = 0;
  bool isFirst = false, isUnique = false;
  for (size_t length = 1; length <= kMaxMarker && length <= end; ++length) {
    const size_t start = end - length;
    if (CantStandInRule(page[start])) break;
    if (start < changing.size() && changing[start]) ++changingBytes;
    const std::string_view text = page.substr(start, length);
    // Once first, or once unique, so is every longer marker that ends here.
    if (!isFirst) isFirst = page.find(text) == start;
    if (!isFirst) continue;
    const size_t occurrences = isUnique ? 1 : Occurrences(page, text, kMostCounted);
    isUnique = occurrences == 1;
    int rank = BoundaryRank(page, start);
    if (rank == 0 && length < kShortMarker) rank = 1;
    choices.push_back({std::string(text), changingBytes > 0, occurrences, rank});
  }
  std::stable_sort(choices.begin(), choices.end(), Sturdier);
  if (choices.size() > limit) choices.resize(limit);
  return choices;
}

}  // namespace funnex::suggest
