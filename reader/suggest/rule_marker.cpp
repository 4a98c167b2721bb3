#include "reader/suggest/rule_marker.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace funnex::suggest {
namespace {

bool Unique(std::string_view page, std::string_view marker) {
  const size_t first = page.find(marker);
  return first != std::string_view::npos && page.find(marker, first + 1) == std::string_view::npos;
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
  return std::make_tuple(a.holdsChangingText, a.rank, a.text.size()) <
         std::make_tuple(b.holdsChangingText, b.rank, b.text.size());
}

std::vector<Marker> ChooseMarkers(std::string_view page, const std::vector<bool>& changing,
                                  size_t end, size_t limit) {
  std::vector<Marker> choices;
  size_t changingBytes = 0;
  bool unique = false;
  for (size_t length = 1; length <= kMaxMarker && length <= end; ++length) {
    const size_t start = end - length;
    if (CantStandInRule(page[start])) break;
    if (start < changing.size() && changing[start]) ++changingBytes;
    // Once unique, every longer marker that ends at the same place is too.
    if (!unique) unique = Unique(page, page.substr(start, length));
    if (!unique) continue;
    int rank = BoundaryRank(page, start);
    if (rank == 0 && length < kShortMarker) rank = 1;
    choices.push_back({std::string(page.substr(start, length)), changingBytes > 0, rank});
  }
  std::stable_sort(choices.begin(), choices.end(), Sturdier);
  if (choices.size() > limit) choices.resize(limit);
  return choices;
}

}  // namespace funnex::suggest
