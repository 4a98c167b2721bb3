#include "reader/suggest/rule_marker.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace funnex::suggest {
namespace {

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
  if (end == 0 || end > page.size()) return choices;
  // Where each occurrence of the marker ends, in page order. A marker one
  // byte longer occurs only where a shorter one does, so each length keeps
  // those of the last whose byte before matches: one pass over the page in
  // all, however long the marker grows.
  std::vector<size_t> ends;
  for (size_t at = page.find(page[end - 1]); at != std::string_view::npos;
       at = page.find(page[end - 1], at + 1))
    ends.push_back(at + 1);
  size_t changingBytes = 0;
  bool isUnique = false;
  for (size_t length = 1; length <= kMaxMarker && length <= end; ++length) {
    const size_t start = end - length;
    if (CantStandInRule(page[start])) break;
    if (start < changing.size() && changing[start]) ++changingBytes;
    if (length > 1 && !isUnique) {
      std::erase_if(ends, [&](size_t e) { return e < length || page[e - length] != page[start]; });
    }
    // Only the marker's first occurrence is the one a run takes.
    if (ends.empty() || ends.front() != end) continue;
    isUnique = ends.size() == 1;
    const size_t occurrences = std::min(ends.size(), kMostCounted);
    int rank = BoundaryRank(page, start);
    if (rank == 0 && length < kShortMarker) rank = 1;
    choices.push_back({std::string(page.substr(start, length)), changingBytes > 0, occurrences,
                       rank});
  }
  std::stable_sort(choices.begin(), choices.end(), Sturdier);
  if (choices.size() > limit) choices.resize(limit);
  return choices;
}

}  // namespace funnex::suggest
