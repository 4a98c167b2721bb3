#pragma once

// The image addresses a JSON-LD script declares (schema.org's "image", the
// "contentUrl" or "url" of an ImageObject, "primaryImageOfPage"), and which
// of them belong to the page's main item.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace funnex::suggest {

struct JsonString {
  std::string value;  // escapes decoded
  size_t offset = 0;  // where its text begins in the script, behind the quote
  // It belongs to the item the page is about: one marked
  // representativeOfPage or mainEntityOfPage, the page's own ImageObject,
  // ComicStory or ComicIssue, or the page's primaryImageOfPage.
  bool mainItem = false;
};

struct JsonLdScan {
  // Every image value: a string, each string of an array, or the "url" or
  // "contentUrl" of an object, at any depth; logos are left out.
  std::vector<JsonString> images;
  // Where every string of the script begins, keys included.
  std::vector<size_t> stringStarts;
};

// Reads |script| as JSON (an HTML comment or CDATA wrapper around it and
// JavaScript comments in it are allowed). A script that is no well-formed
// JSON, or nests deeper than 64 levels, gives no images; its strings'
// places are found all the same.
JsonLdScan ScanJsonLd(std::string_view script);

}  // namespace funnex::suggest
