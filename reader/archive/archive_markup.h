#pragma once

// The images and links of a day's page, found and pointed elsewhere, for
// the archive.

#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// One attribute of one tag of a page: an <img>'s src, an <a>'s href.
struct ImageSource {
  size_t tagBegin = 0;    // the tag's "<"
  size_t valueBegin = 0;  // the value's first byte in the page, quotes left out
  size_t valueEnd = 0;    // one past its last byte
  size_t tagEnd = 0;      // one past the tag's ">", or the page's end
  std::string address;    // the value, with "&amp;" read as "&"
};

// Every |tag| tag of |page| that has the attribute |attribute| (both in
// lower case), in page order. Tag and attribute names are matched in any
// case; values may be quoted with " or ' or stand unquoted. Tags inside
// <!-- comments --> are left out.
std::vector<ImageSource> FindTagAttributes(std::string_view page, std::string_view tag,
                                           std::string_view attribute);

// Every <img> tag of |page| that has a src attribute.
std::vector<ImageSource> FindImageSources(std::string_view page);

// Every <a> tag of |page| that has an href attribute.
std::vector<ImageSource> FindLinks(std::string_view page);

// What the archive does to one tag: a new value (empty: keep the old one)
// and markup put right behind the tag (may be empty); or, when |tag| is
// not empty, the whole tag replaced by it.
struct ImageEdit {
  std::string src;
  std::string after;
  std::string tag;
};

// |page| with |edits[i]| applied to |sources[i]|.
// REQUIRES: |sources| as FindTagAttributes gave them for |page| (or several
// such lists merged in order of tagBegin), and as many edits; a new value
// must need no quoting (letters, digits, "._-/"). A tag that begins inside
// one edited before it (found in another tag's attribute) is left alone.
std::string EditImages(std::string_view page, const std::vector<ImageSource>& sources,
                       const std::vector<ImageEdit>& edits);

}  // namespace funnex
