#pragma once

// Markers for URL rules: texts that stand right before what a rule cuts out
// of a page (an image's whole address, or the identifier in it) and occur
// nowhere else in it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace funnex::suggest {

// The longest marker offered.
constexpr size_t kMaxMarker = 160;

struct Marker {
  std::string text;
  // It holds text that looks like it changes from day to day (a number, a
  // date, a sentence), so tomorrow's page may not have it.
  bool holdsChangingText = false;
  // How often it occurs on the page; the first occurrence is always the one
  // it was chosen for, so a run, which takes the first, finds the same.
  size_t occurrences = 1;
  // Where it begins: 0 at a tag, an attribute's name or a folder of an
  // address, when at least kShortMarker long; 1 at a quote, or shorter; 2
  // elsewhere. Lower is sturdier.
  int rank = 2;
};

// Markers shorter than this are too likely to turn up earlier on a later
// page to count as well placed.
constexpr size_t kShortMarker = 8;

// Whether |a| is a sturdier marker than |b|: one without changing text,
// which tomorrow's page is sure not to hold, then one that occurs once, then
// of a lower rank, then the shorter.
bool Sturdier(const Marker& a, const Marker& b);

// Markers that end at |end| in |page| and occur nowhere before it, so that
// a run, which takes a marker's first occurrence, finds this one; best
// first by Sturdier (|changing| has one flag per byte of |page|). None holds a line end, "|" or a
// NUL byte, which a line of comics.ini can't hold. At most |limit| of them.
std::vector<Marker> ChooseMarkers(std::string_view page, const std::vector<bool>& changing,
                                  size_t end, size_t limit);

}  // namespace funnex::suggest
