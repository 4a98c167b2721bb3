#pragma once

// The images and links of a day's page pointed elsewhere, for the archive.
// Which tags those are is read in page_images.h.

#include <string>
#include <string_view>
#include <vector>

#include "reader/core/page_images.h"

namespace funnex {

// What the archive does to one tag: a new value (empty: keep the old one)
// and markup put right behind the tag (may be empty); or, when |tag| is
// not empty, the whole tag replaced by it.
struct ImageEdit {
  std::string src;
  std::string after;
  std::string tag;
};

// |page| with |edits[i]| applied to |sources[i]|. A value given no new one
// stays byte for byte as it stood, its character references as written,
// so the page stays as valid as it came.
// REQUIRES: |sources| as FindTagAttributes gave them for |page| (or several
// such lists merged in order of tagBegin), and as many edits; a new value
// must need no quoting or escaping (letters, digits, "._-/"). A tag that
// begins inside one edited before it is left alone.
std::string EditImages(std::string_view page, const std::vector<ImageSource>& sources,
                       const std::vector<ImageEdit>& edits);

}  // namespace funnex
