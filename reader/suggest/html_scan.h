#pragma once

// What the suggester reads out of a page's HTML: the images it names, with
// their surroundings, and the byte offsets that tie every value back to the
// page's own text, where a rule's marker must be found. The page's elements
// come from libxml2's HTML parser, which mends broken markup much as a
// browser does; the places of values from one pass over the page's bytes.
// Any page is read in time and memory in proportion to its size.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace funnex::suggest {

// One place where the page names an image.
struct ImageRef {
  // kScript: a quoted image address in a script or an event handler.
  enum class Source { kImg, kOpenGraph, kTwitter, kJsonLd, kScript };
  Source source = Source::kImg;
  // The value with its character references decoded and its blanks trimmed,
  // not yet resolved against the page's address.
  std::string value;
  // Declared size in pixels, -1 when not declared.
  int width = -1;
  int height = -1;
  // <img> only: the id and class values of the element and of its nearest
  // ancestors below <body>, as written, nearest first.
  std::vector<std::string> containers;
  bool inLink = false;         // inside an <a>
  bool inPageFrame = false;    // inside a <header>, <nav>, <footer> or <aside>
  bool inMainContent = false;  // inside an <article> or <main>
  std::string alt;             // lower-cased
  std::string title;           // lower-cased; comics give one for their hover text
  bool hasTitle = false;
  // <img> inside an <a> only: the link's class, id and rel, lower-cased.
  std::string link;
  // kJsonLd only: it belongs to the item the page is about.
  bool mainItem = false;
  // About where in the page it is named; the images are in this order.
  size_t position = 0;
};

struct PageScan {
  std::vector<ImageRef> images;  // in the page's order
  // Every other-than-first entry of every srcset: the larger variants.
  std::vector<std::string> variants;
  std::string siteName;         // og:site_name, decoded
  std::string applicationName;  // <meta name="application-name">, decoded
  std::string title;            // <title>, decoded, blanks collapsed
  // Offsets in the page where a quoted or unquoted attribute value, a
  // string of a JSON-LD script, or an image address quoted in a script or
  // an event handler begins: the places a marker can end. Sorted.
  std::vector<size_t> valueStarts;
  // One flag per byte of the page: true where the text looks like it
  // changes from one day's page to the next (numbers, dates, sentences in
  // titles and text), false in tag names, attribute names and fixed values.
  std::vector<bool> changing;
};

// Parses |page|. Never fails: any bytes give some scan.
PageScan ScanPage(std::string_view page);

}  // namespace funnex::suggest
