#pragma once

// The images of a day's page, found and pointed elsewhere, for the archive.

#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// The src attribute of one <img> tag of a page.
struct ImageSource {
  size_t valueBegin = 0;  // the value's first byte in the page, quotes left out
  size_t valueEnd = 0;    // one past its last byte
  size_t tagEnd = 0;      // one past the tag's ">", or the page's end
  std::string address;    // the value, with "&amp;" read as "&"
};

// Every <img> tag of |page| that has a src attribute, in page order. Tag and
// attribute names are matched in any case; values may be quoted with " or
// ' or stand unquoted. Tags inside <!-- comments --> are left out.
std::vector<ImageSource> FindImageSources(std::string_view page);

// What the archive does to one image: a new src (empty: keep the old one)
// and markup put right behind the tag (may be empty).
struct ImageEdit {
  std::string src;
  std::string after;
};

// |page| with |edits[i]| applied to |sources[i]|.
// REQUIRES: |sources| as FindImageSources gave them for |page|, and as many
// edits; a new src must need no quoting (letters, digits, "._-/").
std::string EditImages(std::string_view page, const std::vector<ImageSource>& sources,
                       const std::vector<ImageEdit>& edits);

}  // namespace funnex
