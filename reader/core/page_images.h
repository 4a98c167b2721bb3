#pragma once

// The images a page shows and the places it links to, read as a browser
// reads the page. funnex --check judges the images and the archive files
// them; both read them here, so that both see the images the day's page
// shows and no others.
//
// Every tag is read whole, whatever its name: a ">" inside a quoted value
// does not end it, and a "<" inside one starts no tag. Names match in any
// case; values stand in double or single quotes or none. Nothing inside a
// <!-- comment --> is a tag, nor is anything in the body of a <script>,
// <style>, <textarea>, <title> and the other elements whose body is text.
// A tag that the page's end cuts off is no tag. The first of two
// attributes of one name counts, as in a browser.
//
// A small scanner for the pages Funnex writes itself (comic_out.htm, from
// the user's template); the pages of the web go to funnex --suggest's page
// reader, which builds the whole document.

#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// One attribute of one tag of a page: an <img>'s src, an <a>'s href.
struct ImageSource {
  size_t tagBegin = 0;    // the tag's "<"
  size_t valueBegin = 0;  // the value's first byte in the page, quotes left out
  size_t valueEnd = 0;    // one past its last byte
  size_t tagEnd = 0;      // one past the tag's ">"
  std::string value;      // the value as it stands in the page
  std::string address;    // the address a browser takes from it (AttributeAddress)
};

// Every |tag| tag of |page| that gives its attribute |attribute| a value
// (both names in lower case), in page order. A tag where the attribute
// stands without "=" ("<img src>") has no address and is left out.
std::vector<ImageSource> FindTagAttributes(std::string_view page, std::string_view tag,
                                           std::string_view attribute);

// Every <img> tag of |page| with a src value: the images the page shows.
// An <image> tag is one too, as a browser reads it.
std::vector<ImageSource> FindImageSources(std::string_view page);

// The same images, by the line their "<" stands on: [i] holds those of the
// i-th line (from 0) in page order. Lines end with "\n"; there are as many
// entries as lines, and one more when the page ends with a line end.
std::vector<std::vector<ImageSource>> FindImageSourcesByLine(std::string_view page);

// Every <a> tag of |page| with an href value.
std::vector<ImageSource> FindLinks(std::string_view page);

// The address a browser takes from an attribute's |value| as it stands in
// the page: character references decoded ("&amp;", "&#38;", "&#x26;" and
// the named ones an address may hold: lt, gt, quot, apos, nbsp), then
// blanks and control characters at either end dropped and tabs and line
// ends inside left out, as a browser does before it reads the address.
std::string AttributeAddress(std::string_view value);

}  // namespace funnex
