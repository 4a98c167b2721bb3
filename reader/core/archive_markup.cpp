/*
 * Finds every tag of a given name that carries a given attribute and records where the tag and the
 * attribute's value lie in the page, then rebuilds the page by splicing edits at those offsets.
 * FindTagAttributes scans for "<" outside comments, and ReadAttributes walks one tag's attributes,
 * filling an ImageSource with offsets and with the value, "&amp;" decoded. EditImages relies on
 * those offsets still matching the page it is given, so the page must not change between finding
 * and editing.
 */
#include "reader/core/archive_markup.h"

#include <cctype>

#include "common/text_util.h"

namespace funnex {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

using comics::Lower;

// The prefix must be lowercase, since only the page's byte is lowered; every caller passes at no
// greater than text.size(), so the subtraction does not wrap.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

// Keeps the "&" and steps over the four bytes "amp;" after it, so "a&amp;b" and "a&AMP;b" both
// give "a&b"; other entities stay as written.
std::string DecodeAmpersands(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '&' && StartsWithNoCase(value, i, "&amp;")) i += 4;
  }
  return out;
}

// Reads the attributes of the tag whose name ends before |at|, up to its
// ">"; records the first |attribute|. Returns one past the ">", or the
// page's end.
size_t ReadAttributes(std::string_view page, size_t at, std::string_view attribute,
                      ImageSource* image, bool* hasSrc) {
  while (at < page.size()) {
    while (at < page.size() && (IsSpace(page[at]) || page[at] == '/')) ++at;
    if (at >= page.size()) break;
    if (page[at] == '>') return at + 1;
    const size_t nameBegin = at;
    while (at < page.size() && !IsSpace(page[at]) && page[at] != '=' && page[at] != '>' &&
           page[at] != '/') {
      ++at;
    }
    const bool isSrc =
        at - nameBegin == attribute.size() && StartsWithNoCase(page, nameBegin, attribute);
    while (at < page.size() && IsSpace(page[at])) ++at;
    // A bare attribute such as "hidden" has no value; the loop goes on with the next name.
    if (at >= page.size() || page[at] != '=') continue;
    ++at;
    while (at < page.size() && IsSpace(page[at])) ++at;
    size_t begin = at, end = at;
    if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
      begin = at + 1;
      // A quoted value runs to the matching quote, so a ">" inside it does not end the tag; with
      // no closing quote it runs to the page's end and at passes page.size(), ending the loop.
      end = page.find(page[at], begin);
      if (end == std::string_view::npos) end = page.size();
      at = end + 1;
    } else {
      while (at < page.size() && !IsSpace(page[at]) && page[at] != '>') ++at;
      end = at;
    }
    // Only the first matching attribute counts; a repeated one is read over but not recorded.
    if (isSrc && !*hasSrc) {
      *hasSrc = true;
      image->valueBegin = begin;
      image->valueEnd = end;
      image->address = DecodeAmpersands(page.substr(begin, end - begin));
    }
  }
  return page.size();
}

}  // namespace

std::vector<ImageSource> FindTagAttributes(std::string_view page, std::string_view tag,
                                           std::string_view attribute) {
  const std::string open = "<" + std::string(tag);
  std::vector<ImageSource> images;
  size_t at = 0;
  while ((at = page.find('<', at)) != std::string_view::npos) {
    // An unclosed comment ends the scan, so no tag after it is reported.
    if (page.compare(at, 4, "<!--") == 0) {
      const size_t close = page.find("-->", at + 4);
      if (close == std::string_view::npos) break;
      at = close + 3;
      continue;
    }
    const size_t nameEnd = at + open.size();
    // The name must be followed by a space, "/", ">" or the page's end: with tag "a", "<abbr>"
    // fails at "b" and is stepped over one byte at a time.
    if (!StartsWithNoCase(page, at, open) ||
        (nameEnd < page.size() && !IsSpace(page[nameEnd]) && page[nameEnd] != '/' &&
         page[nameEnd] != '>')) {
      ++at;
      continue;
    }
    ImageSource image;
    image.tagBegin = at;
    bool hasSrc = false;
    // A tag without the attribute is still skipped whole, so its attribute values are not searched
    // for "<".
    image.tagEnd = ReadAttributes(page, nameEnd, attribute, &image, &hasSrc);
    at = image.tagEnd;
    if (hasSrc) images.push_back(std::move(image));
  }
  return images;
}

std::vector<ImageSource> FindImageSources(std::string_view page) {
  return FindTagAttributes(page, "img", "src");
}

std::vector<ImageSource> FindLinks(std::string_view page) { return FindTagAttributes(page, "a", "href"); }

std::string EditImages(std::string_view page, const std::vector<ImageSource>& sources,
                       const std::vector<ImageEdit>& edits) {
  std::string out;
  out.reserve(page.size());
  size_t copied = 0;
  // copied marks how much of page is already in out; each branch only moves it forward, so bytes
  // are copied once and in order.
  for (size_t i = 0; i < sources.size(); ++i) {
    const ImageSource& image = sources[i];
    // A tag found inside another's attribute, when lists are merged.
    if (image.tagBegin < copied) continue;
    // A whole new tag replaces tagBegin to tagEnd; after is not added in this case.
    if (!edits[i].tag.empty()) {
      out.append(page, copied, image.tagBegin - copied);
      out += edits[i].tag;
      copied = image.tagEnd;
      continue;
    }
    if (!edits[i].src.empty()) {
      out.append(page, copied, image.valueBegin - copied);
      out += edits[i].src;
      copied = image.valueEnd;
    }
    out.append(page, copied, image.tagEnd - copied);
    out += edits[i].after;
    copied = image.tagEnd;
  }
  out.append(page, copied);
  return out;
}

}  // namespace funnex
