#pragma once

// The image addresses a JSON-LD script declares (schema.org's "image").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace funnex::suggest {

struct JsonString {
  std::string value;  // escapes decoded
  size_t offset = 0;  // where its text begins in the script, behind the quote
};

struct JsonLdScan {
  // Every "image" value: a string, each string of an array, or the "url" or
  // "contentUrl" of an object, at any depth.
  std::vector<JsonString> images;
  // Where every string of the script begins, keys included.
  std::vector<size_t> stringStarts;
};

// Reads |script| as far as it is well-formed JSON; what came before a fault
// is kept. Nesting deeper than 64 levels ends the reading there.
JsonLdScan ScanJsonLd(std::string_view script);

}  // namespace funnex::suggest
