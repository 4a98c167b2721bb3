#include "reader/suggest/html_scan.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "reader/suggest/json_ld.h"

namespace funnex::suggest {
namespace {

// Owns gumbo's parse tree.
struct OutputDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using Output = std::unique_ptr<GumboOutput, OutputDeleter>;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

const char* Attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute != nullptr ? attribute->value : nullptr;
}

int Dimension(const char* value) {
  if (value == nullptr || !std::isdigit(static_cast<unsigned char>(*value))) return -1;
  const long n = std::strtol(value, nullptr, 10);
  return n > 100000 ? 100000 : static_cast<int>(n);
}

// Where |attribute|'s value begins in |page|, behind its opening quote;
// npos when gumbo made the value up (an attribute without one).
size_t ValueStart(std::string_view page, const GumboAttribute& attribute) {
  const GumboStringPiece& raw = attribute.original_value;
  if (raw.data == nullptr || raw.length == 0) return std::string_view::npos;
  if (raw.data < page.data() || raw.data >= page.data() + page.size())
    return std::string_view::npos;
  size_t start = static_cast<size_t>(raw.data - page.data());
  if (raw.data[0] == '"' || raw.data[0] == '\'') ++start;
  return start;
}

size_t ValueLength(const GumboAttribute& attribute) {
  const GumboStringPiece& raw = attribute.original_value;
  if (raw.length >= 2 && (raw.data[0] == '"' || raw.data[0] == '\'')) return raw.length - 2;
  return raw.length;
}

bool IsUsableAddress(const GumboAttribute* attribute) {
  if (attribute == nullptr) return false;
  const std::string value = Trim(attribute->value);
  return !value.empty() && value.rfind("data:", 0) != 0;
}

// The attribute of an <img> that holds the image's address: the original of
// a resized image where the page names one, else src, else where pages that
// load their images late keep it (data-src, data-lazy-src, any other
// data-... attribute that holds an address).
const GumboAttribute* ImageAttribute(const GumboElement& element) {
  const GumboAttribute* original = gumbo_get_attribute(&element.attributes, "data-orig-file");
  if (IsUsableAddress(original)) return original;
  const GumboAttribute* source = gumbo_get_attribute(&element.attributes, "src");
  if (IsUsableAddress(source)) return source;
  for (const char* lazy : {"data-src", "data-lazy-src", "data-original"}) {
    const GumboAttribute* other = gumbo_get_attribute(&element.attributes, lazy);
    if (IsUsableAddress(other)) return other;
  }
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* other = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    const std::string value = Trim(other->value);
    if (std::string_view(other->name).rfind("data-", 0) == 0 && IsUsableAddress(other) &&
        (value.rfind("http", 0) == 0 || value[0] == '/'))
      return other;
  }
  return nullptr;
}

// Whether |text| ends like an image file's address.
bool HasImageExtension(std::string_view text) {
  text = text.substr(0, text.find_first_of("?#"));
  const std::string lower = Lower(text.substr(text.size() > 5 ? text.size() - 5 : 0));
  for (std::string_view extension : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".avif"}) {
    if (lower.ends_with(extension)) return true;
  }
  return false;
}

int Words(std::string_view text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

bool HasDigitRun(std::string_view text, size_t run) {
  size_t n = 0;
  for (char c : text) {
    n = std::isdigit(static_cast<unsigned char>(c)) ? n + 1 : 0;
    if (n >= run) return true;
  }
  return false;
}

// Attributes whose values name the page's structure and stay from day to day.
bool IsStructural(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "id",      "class",    "property",    "name",          "rel",      "type",
      "role",    "lang",     "charset",     "http-equiv",    "itemprop", "itemtype",
      "for",     "target",   "align",       "width",         "height",   "media",
      "loading", "decoding", "crossorigin", "referrerpolicy"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Whether an attribute's value is a sentence, such as a strip's hover text,
// that changes with the day's strip as a whole.
bool IsSentence(std::string_view name, std::string_view value) {
  const bool handler = name.rfind("on", 0) == 0;  // script: "big('a.png'); return false;"
  // A strip's title ("Level Up"), unless it only says it is a comic.
  if (name == "alt" || name == "title") {
    const std::string lower = Lower(value);
    const bool comic = lower.find("comic") != std::string::npos ||
                       lower.find("strip") != std::string::npos ||
                       lower.find("cartoon") != std::string::npos;
    return Words(value) >= 2 && !comic;
  }
  return !IsStructural(name) && !handler && Words(value) > 2;
}

class Scanner {
 public:
  explicit Scanner(std::string_view page) : page_(page) {
    scan_.changing.assign(page.size(), false);
  }

  PageScan Run(const GumboNode* root) {
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
      const GumboNode* node = stack.back();
      stack.pop_back();
      if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        Element(node);
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
          stack.push_back(static_cast<const GumboNode*>(children.data[i]));
      } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
                 node->type == GUMBO_NODE_COMMENT) {
        Text(node);
      }
    }
    // og:image:width and :height may stand before or after their image.
    for (ImageRef& image : scan_.images) {
      if (image.source != ImageRef::Source::kOpenGraph) continue;
      if (image.width < 0) image.width = ogWidth_;
      if (image.height < 0) image.height = ogHeight_;
    }
    std::sort(scan_.valueStarts.begin(), scan_.valueStarts.end());
    scan_.valueStarts.erase(std::unique(scan_.valueStarts.begin(), scan_.valueStarts.end()),
                            scan_.valueStarts.end());
    return std::move(scan_);
  }

 private:
  void Element(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
      const size_t start = ValueStart(page_, *attribute);
      if (start == std::string_view::npos) continue;
      scan_.valueStarts.push_back(start);
      const size_t length = std::min(ValueLength(*attribute), page_.size() - start);
      if (std::string_view(attribute->name).rfind("on", 0) == 0) QuotedImages(start, length);
      if (IsSentence(attribute->name, page_.substr(start, length))) {
        Mark(start, length);
      } else {
        MarkNumbers(start, length);
      }
    }
    switch (element.tag) {
      case GUMBO_TAG_IMG:
        Img(node);
        break;
      case GUMBO_TAG_META:
        Meta(element);
        break;
      case GUMBO_TAG_TITLE:
        if (scan_.title.empty()) scan_.title = CollapsedText(node);
        break;
      case GUMBO_TAG_SCRIPT:
        if (const char* type = Attribute(element, "type");
            type != nullptr && Lower(Trim(type)) == "application/ld+json") {
          JsonLd(node);
        } else {
          ScriptText(node);
        }
        break;
      default:
        break;
    }
  }

  void Img(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    const GumboAttribute* source = ImageAttribute(element);
    if (source == nullptr) return;
    ImageRef image;
    image.source = ImageRef::Source::kImg;
    image.value = Trim(source->value);
    image.width = Dimension(Attribute(element, "width"));
    image.height = Dimension(Attribute(element, "height"));
    if (const char* alt = Attribute(element, "alt")) image.alt = Lower(Trim(alt));
    if (const char* title = Attribute(element, "title")) {
      image.title = Lower(Trim(title));
      image.hasTitle = true;
    }
    for (const GumboNode* up = node; up != nullptr && up->type == GUMBO_NODE_ELEMENT;
         up = up->parent) {
      const GumboElement& e = up->v.element;
      if (e.tag == GUMBO_TAG_BODY || e.tag == GUMBO_TAG_HTML) break;
      if (e.tag == GUMBO_TAG_A) image.inLink = true;
      if (e.tag == GUMBO_TAG_HEADER || e.tag == GUMBO_TAG_NAV || e.tag == GUMBO_TAG_FOOTER ||
          e.tag == GUMBO_TAG_ASIDE)
        image.inPageFrame = true;
      if (e.tag == GUMBO_TAG_ARTICLE || e.tag == GUMBO_TAG_MAIN) image.inMainContent = true;
      for (const char* name : {"id", "class"}) {
        if (const char* value = Attribute(e, name)) image.containers.push_back(value);
      }
    }
    scan_.images.push_back(std::move(image));
    if (const char* srcset = Attribute(element, "srcset")) Variants(srcset);
  }

  // Every candidate of a srcset but the first, which is the plain image's.
  void Variants(std::string_view srcset) {
    bool first = true;
    while (!srcset.empty()) {
      const size_t comma = srcset.find(',');
      std::string entry = Trim(srcset.substr(0, comma));
      srcset.remove_prefix(comma == std::string_view::npos ? srcset.size() : comma + 1);
      const size_t blank = entry.find_first_of(" \t\n");
      const std::string address = entry.substr(0, blank);
      const std::string descriptor = blank == std::string::npos ? "" : Trim(entry.substr(blank));
      if (address.empty()) continue;
      if (!first || (descriptor != "" && descriptor != "1x")) scan_.variants.push_back(address);
      first = false;
    }
  }

  void Meta(const GumboElement& element) {
    const char* key = Attribute(element, "property");
    if (key == nullptr) key = Attribute(element, "name");
    const GumboAttribute* content = gumbo_get_attribute(&element.attributes, "content");
    if (key == nullptr || content == nullptr) return;
    const std::string name = Lower(Trim(key));
    if (name == "og:site_name") {
      scan_.siteName = Trim(content->value);
      return;
    }
    if (name == "og:image:width") ogWidth_ = Dimension(content->value);
    if (name == "og:image:height") ogHeight_ = Dimension(content->value);
    ImageRef image;
    if (name == "og:image" || name == "og:image:url" || name == "og:image:secure_url") {
      image.source = ImageRef::Source::kOpenGraph;
    } else if (name == "twitter:image" || name == "twitter:image:src") {
      image.source = ImageRef::Source::kTwitter;
    } else {
      return;
    }
    image.value = Trim(content->value);
    scan_.images.push_back(std::move(image));
  }

  // Where |script|'s text lies in the page; false when it has none there.
  bool ScriptSource(const GumboNode* script, size_t* start, size_t* length) const {
    const GumboVector& children = script->v.element.children;
    if (children.length == 0) return false;
    const auto* text = static_cast<const GumboNode*>(children.data[0]);
    if (text->type != GUMBO_NODE_TEXT) return false;
    const GumboStringPiece& raw = text->v.text.original_text;
    if (raw.data < page_.data() || raw.data + raw.length > page_.data() + page_.size()) {
      return false;
    }
    *start = static_cast<size_t>(raw.data - page_.data());
    *length = raw.length;
    return true;
  }

  void JsonLd(const GumboNode* script) {
    size_t base = 0;
    size_t length = 0;
    if (!ScriptSource(script, &base, &length)) return;
    JsonLdScan json = ScanJsonLd(page_.substr(base, length));
    for (size_t start : json.stringStarts) scan_.valueStarts.push_back(base + start);
    for (JsonString& s : json.images) {
      ImageRef image;
      image.source = ImageRef::Source::kJsonLd;
      image.value = Trim(s.value);
      scan_.images.push_back(std::move(image));
    }
  }

  void ScriptText(const GumboNode* script) {
    size_t start = 0;
    size_t length = 0;
    if (ScriptSource(script, &start, &length)) QuotedImages(start, length);
  }

  // The quoted image addresses in the script text at |start|: "big('a.png')".
  void QuotedImages(size_t start, size_t length) {
    const std::string_view text = page_.substr(start, length);
    size_t i = 0;
    while (i < text.size()) {
      const size_t open = text.find_first_of("'\"", i);
      if (open == std::string_view::npos) return;
      const size_t close = text.find(text[open], open + 1);
      if (close == std::string_view::npos) return;
      const std::string_view value = text.substr(open + 1, close - open - 1);
      if (!value.empty() && value.find_first_of(" \t\r\n<>&") == std::string_view::npos &&
          HasImageExtension(value)) {
        ImageRef image;
        image.source = ImageRef::Source::kScript;
        image.value = std::string(value);
        scan_.images.push_back(std::move(image));
        scan_.valueStarts.push_back(start + open + 1);
      }
      i = close + 1;
    }
  }

  // Text that holds numbers, or runs on as sentences, changes with the day.
  void Text(const GumboNode* node) {
    const GumboStringPiece& raw = node->v.text.original_text;
    if (raw.data < page_.data() || raw.data + raw.length > page_.data() + page_.size()) return;
    const size_t start = static_cast<size_t>(raw.data - page_.data());
    const std::string_view text(raw.data, raw.length);
    const bool inScript = node->parent != nullptr && node->parent->type == GUMBO_NODE_ELEMENT &&
                          (node->parent->v.element.tag == GUMBO_TAG_SCRIPT ||
                           node->parent->v.element.tag == GUMBO_TAG_STYLE);
    if (!inScript && (Words(text) > 4 || HasDigitRun(text, 2))) {
      Mark(start, raw.length);
      return;
    }
    // In scripts, each run of name or address characters that holds a digit.
    const auto separates = [](char c) {
      return std::isspace(static_cast<unsigned char>(c)) || std::strchr("\"',{}[]=;()<>", c);
    };
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && separates(text[i])) ++i;
      size_t end = i;
      bool digit = false;
      while (end < text.size() && !separates(text[end])) {
        digit = digit || std::isdigit(static_cast<unsigned char>(text[end]));
        ++end;
      }
      if (digit) Mark(start + i, end - i);
      i = end;
    }
  }

  static std::string CollapsedText(const GumboNode* node) {
    std::string text;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
        text += child->v.text.text;
    }
    std::string out;
    for (char c : Trim(text)) {
      const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
      if (blank && !out.empty() && out.back() == ' ') continue;
      out += blank ? ' ' : c;
    }
    return out;
  }

  // In each run of letters and digits that holds two digits or more (a
  // date, a number, a code), the part from its first digit on: "20261216"
  // of "?date=20261216", "4210" of "comic2-4210", "20261214" of
  // "ggmain20261214".
  // In an address, what follows a date or number is the day's own too: the
  // slug of "/2026/04/19/artefacts/".
  void MarkNumbers(size_t start, size_t length) {
    const size_t end = std::min(page_.size(), start + length);
    const bool address = page_.substr(start, end - start).find('/') != std::string_view::npos;
    size_t i = start;
    while (i < end) {
      size_t run = i, digits = 0, firstDigit = end;
      while (run < end && std::isalnum(static_cast<unsigned char>(page_[run]))) {
        if (std::isdigit(static_cast<unsigned char>(page_[run]))) {
          firstDigit = std::min(firstDigit, run);
          ++digits;
        }
        ++run;
      }
      if (digits >= 2) {
        Mark(firstDigit, (address ? end : run) - firstDigit);
        if (address) return;
      }
      i = run + 1;
    }
  }

  void Mark(size_t start, size_t length) {
    const size_t end = std::min(page_.size(), start + length);
    for (size_t i = start; i < end; ++i) scan_.changing[i] = true;
  }

  std::string_view page_;
  PageScan scan_;
  int ogWidth_ = -1;
  int ogHeight_ = -1;
};

}  // namespace

PageScan ScanPage(std::string_view page) {
  Output output(gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
  if (!output) {
    PageScan empty;
    empty.changing.assign(page.size(), false);
    return empty;
  }
  return Scanner(page).Run(output->root);
}

}  // namespace funnex::suggest
