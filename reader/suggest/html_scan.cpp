#include "reader/suggest/html_scan.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "common/text_util.h"
#include "reader/suggest/json_ld.h"
#include "reader/suggest/script_value.h"

namespace funnex::suggest {
namespace {

// Attributes past this many in one tag are left out: libxml2 compares each
// attribute with every one before it.
constexpr size_t kMaxAttributes = 64;
// Elements nested deeper end the reading of elements, as libxml2's own
// tree builder does; the pass over the bytes reads on to the end.
constexpr size_t kMaxDepth = 256;
// Of an <img>'s ancestors, the nearest this many give its containers, each
// value cut to this many bytes.
constexpr size_t kMaxContainers = 16;
constexpr size_t kMaxContainerValue = 256;
constexpr size_t kMaxTitle = 1024;
// Image addresses taken from scripts: a gallery's list may run to
// thousands, of which the first are the page's own.
constexpr size_t kMaxScriptImages = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

using comics::Lower;
using comics::Trim;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }

std::string Collapsed(std::string_view text) {
  std::string out;
  for (char c : Trim(text)) {
    const bool blank = IsBlank(c);
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

int Dimension(const char* value) {
  if (value == nullptr || !std::isdigit(static_cast<unsigned char>(*value))) return -1;
  const long n = std::strtol(value, nullptr, 10);
  return n > 100000 ? 100000 : static_cast<int>(n);
}

int Words(std::string_view text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool blank = IsBlank(c) || c == '\v';
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

bool HasDigitRun(std::string_view text, size_t run) {
  size_t n = 0;
  for (char c : text) {
    n = IsDigit(c) ? n + 1 : 0;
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
  const bool handler = name.starts_with("on");  // script: "big('a.png'); return false;"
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

// Elements whose content is text up to their own end tag.
bool HoldsRawText(std::string_view tag) {
  for (std::string_view raw :
       {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"}) {
    if (tag == raw) return true;
  }
  return false;
}

bool IsVoid(std::string_view tag) {
  for (std::string_view name : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                "meta", "param", "source", "track", "wbr"}) {
    if (tag == name) return true;
  }
  return false;
}

// The pass over the page's bytes: where each attribute value, script string
// and text lies, which of it changes from day to day, the images quoted in
// scripts and declared in JSON-LD. It also gives libxml2 a copy of the page
// that it reads in bounded time: without attributes past kMaxAttributes, end
// tags that close nothing, and NUL bytes, and in less time: without the
// comments and the text of scripts and styles, which are read here. Linear
// in the page's size.
class ByteScanner {
 public:
  ByteScanner(std::string_view page, PageScan& scan) : page_(page), scan_(scan), copy_(page) {
    std::replace(copy_.begin(), copy_.end(), '\0', ' ');
  }

  // What libxml2 is given, and where its bytes stood in the page.
  struct ForParser {
    std::string text;
    // For each place where bytes were left out, in order: the offset in
    // |text|, and how many bytes the page had before it beyond |text|'s.
    std::vector<std::pair<size_t, size_t>> shifts;
  };

  ForParser Run() {
    size_t i = 0;
    size_t textStart = 0;
    while (i < page_.size()) {
      const size_t lt = page_.find('<', i);
      if (lt == std::string_view::npos) break;
      const char next = lt + 1 < page_.size() ? page_[lt + 1] : '\0';
      if (page_.substr(lt, 4) == "<!--") {
        Text(textStart, lt, false);
        const size_t close = page_.find("-->", lt + 4);
        const size_t end = close == std::string_view::npos ? page_.size() : close;
        Text(lt + 4, end, false);
        i = textStart = std::min(page_.size(), end + 3);
        LeaveOut(lt, i);
      } else if (next == '!' || next == '?') {
        Text(textStart, lt, false);
        i = textStart = TagEnd(lt);
      } else if (next == '/' && lt + 2 < page_.size() && IsAlpha(page_[lt + 2])) {
        Text(textStart, lt, false);
        i = textStart = EndTag(lt);
      } else if (IsAlpha(next)) {
        Text(textStart, lt, false);
        i = textStart = StartTag(lt);
      } else {
        i = lt + 1;
      }
    }
    Text(textStart, page_.size(), false);
    ForParser out;
    out.text.reserve(copy_.size());
    size_t from = 0;
    for (const auto& [start, end] : leftOut_) {
      out.text.append(copy_, from, start - from);
      from = end;
      out.shifts.emplace_back(out.text.size(), from - out.text.size());
    }
    out.text.append(copy_, from, std::string::npos);
    return out;
  }

 private:
  struct Attribute {
    std::string name;  // lower-cased
    size_t start = 0;  // of its whole text, name included
    size_t end = 0;
    size_t valueStart = std::string_view::npos;  // behind the opening quote
    size_t valueLength = 0;
  };

  size_t TagEnd(size_t from) const {
    const size_t close = page_.find('>', from);
    return close == std::string_view::npos ? page_.size() : close + 1;
  }

  size_t NameEnd(size_t from) const {
    while (from < page_.size() && !IsBlank(page_[from]) && page_[from] != '/' && page_[from] != '>')
      ++from;
    return from;
  }

  size_t EndTag(size_t lt) {
    const size_t nameEnd = NameEnd(lt + 2);
    const std::string name = Lower(page_.substr(lt + 2, nameEnd - lt - 2));
    const size_t end = TagEnd(nameEnd);
    auto open = open_.find(name);
    if (open != open_.end() && open->second > 0) {
      --open->second;
    } else {
      std::fill(copy_.begin() + lt, copy_.begin() + end, ' ');
    }
    return end;
  }

  size_t StartTag(size_t lt) {
    const size_t nameEnd = NameEnd(lt + 1);
    const std::string name = Lower(page_.substr(lt + 1, nameEnd - lt - 1));
    std::vector<Attribute>& attributes = attributes_;
    attributes.clear();
    size_t i = nameEnd;
    for (;;) {
      while (i < page_.size() && (IsBlank(page_[i]) || page_[i] == '/')) ++i;
      if (i >= page_.size() || page_[i] == '>') break;
      Attribute& a = attributes.emplace_back();
      a.start = i;
      size_t nameStop = i + 1;  // a name may begin with "="
      while (nameStop < page_.size() && !IsBlank(page_[nameStop]) && page_[nameStop] != '/' &&
             page_[nameStop] != '>' && page_[nameStop] != '=')
        ++nameStop;
      a.name = Lower(page_.substr(i, nameStop - i));
      i = nameStop;
      size_t look = i;
      while (look < page_.size() && IsBlank(page_[look])) ++look;
      if (look < page_.size() && page_[look] == '=') {
        i = look + 1;
        while (i < page_.size() && IsBlank(page_[i])) ++i;
        if (i < page_.size() && (page_[i] == '"' || page_[i] == '\'')) {
          const size_t close = page_.find(page_[i], i + 1);
          a.valueStart = i + 1;
          i = close == std::string_view::npos ? page_.size() : close + 1;
          a.valueLength = (close == std::string_view::npos ? page_.size() : close) - a.valueStart;
        } else {
          a.valueStart = i;
          while (i < page_.size() && !IsBlank(page_[i]) && page_[i] != '>') ++i;
          a.valueLength = i - a.valueStart;
        }
      }
      a.end = i;
      if (attributes.size() > kMaxAttributes) {
        std::fill(copy_.begin() + a.start, copy_.begin() + a.end, ' ');
      }
    }
    const size_t end = std::min(page_.size(), i + 1);
    for (const Attribute& a : attributes) Value(a);
    if (!IsVoid(name)) ++open_[name];
    if (!HoldsRawText(name)) return end;
    // The element's text, up to its own end tag, which closes it here.
    size_t close = end;
    for (;;) {
      close = page_.find("</", close);
      if (close == std::string_view::npos) {
        close = page_.size();
        break;
      }
      if (Lower(page_.substr(close + 2, name.size())) == name) break;
      close += 2;
    }
    RawText(name, attributes, end, close);
    // Scripts and styles are read here in full; libxml2 needs only the tags.
    if (name == "script" || name == "style") LeaveOut(end, close);
    return close;
  }

  // Keeps the page's bytes from |start| to |end|, read here already, from
  // libxml2, which reads such text a character at a time. Called in the
  // page's order.
  void LeaveOut(size_t start, size_t end) {
    if (end > start) leftOut_.emplace_back(start, end);
  }

  void Value(const Attribute& a) {
    if (a.valueStart == std::string_view::npos || a.valueLength == 0) return;
    scan_.valueStarts.push_back(a.valueStart);
    if (a.name.starts_with("on")) QuotedImages(a.valueStart, a.valueLength);
    if (IsSentence(a.name, page_.substr(a.valueStart, a.valueLength))) {
      Mark(a.valueStart, a.valueLength);
    } else {
      MarkNumbers(a.valueStart, a.valueLength);
    }
  }

  void RawText(const std::string& tag, const std::vector<Attribute>& attributes, size_t start,
               size_t end) {
    if (tag != "script") {
      Text(start, end, tag == "style");
      return;
    }
    std::string type;
    for (const Attribute& a : attributes) {
      if (a.name == "type" && a.valueStart != std::string_view::npos)
        type = Lower(Trim(page_.substr(a.valueStart, a.valueLength)));
    }
    if (type == "application/ld+json") {
      JsonLd(start, end - start);
    } else {
      QuotedImages(start, end - start);
    }
    Text(start, end, true);
  }

  void JsonLd(size_t base, size_t length) {
    const JsonLdScan json = ScanJsonLd(page_.substr(base, length));
    for (size_t start : json.stringStarts) scan_.valueStarts.push_back(base + start);
    for (const JsonString& s : json.images) {
      ImageRef image;
      image.source = ImageRef::Source::kJsonLd;
      image.value = Trim(s.value);
      image.mainItem = s.mainItem;
      image.position = base + s.offset;
      scan_.images.push_back(std::move(image));
    }
  }

  // The image addresses quoted in the script text at |start|:
  // "big('a.png')", "src":"https:\/\/a.example\/b.png". A string that
  // holds JSON of its own ("{\"src\":\"...\"}") is read again inside.
  void QuotedImages(size_t start, size_t length) {
    std::vector<std::pair<size_t, std::string>> found;
    QuotedValues(page_.substr(start, length), 0, 0, &found);
    for (auto& [at, value] : found) {
      if (scriptImages_ >= kMaxScriptImages) return;
      ImageRef image;
      image.source = ImageRef::Source::kScript;
      image.value = std::move(value);
      image.position = start + at;
      scan_.images.push_back(std::move(image));
      scan_.valueStarts.push_back(start + at);
      ++scriptImages_;
    }
  }

  // The image addresses quoted in |text|, with where each string begins;
  // strings inside strings count the place of the outer one.
  static void QuotedValues(std::string_view text, int depth, size_t outer,
                           std::vector<std::pair<size_t, std::string>>* found) {
    size_t i = 0;
    while (i < text.size() && found->size() < kMaxScriptImages) {
      const size_t open = text.find_first_of("'\"", i);
      if (open == std::string_view::npos) return;
      size_t close = open + 1;
      while (close < text.size() && text[close] != text[open] && text[close] != '\n')
        close += text[close] == '\\' ? 2 : 1;
      if (close >= text.size()) return;
      const std::string_view raw = text.substr(open + 1, close - open - 1);
      const size_t at = depth == 0 ? open + 1 : outer;
      std::string value;
      if (ScriptImageAddress(raw, &value)) {
        found->emplace_back(at, std::move(value));
      } else if (depth < 2 && raw.find("\\\"") != std::string_view::npos) {
        QuotedValues(UnescapeOnce(raw), depth + 1, at, found);
      }
      i = close + 1;
    }
  }

  // Text that holds numbers, or runs on as sentences, changes with the day;
  // in scripts and styles, each run of name or address characters that
  // holds a digit.
  void Text(size_t start, size_t end, bool code) {
    if (end <= start) return;
    const std::string_view text = page_.substr(start, end - start);
    if (!code) {
      if (Words(text) > 4 || HasDigitRun(text, 2)) Mark(start, text.size());
      return;
    }
    const auto separates = [](char c) {
      switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case '"':
        case '\'':
        case ',':
        case '{':
        case '}':
        case '[':
        case ']':
        case '=':
        case ';':
        case '(':
        case ')':
        case '<':
        case '>':
        case '\0':
          return true;
        default:
          return false;
      }
    };
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && separates(text[i])) ++i;
      size_t runEnd = i;
      bool digit = false;
      while (runEnd < text.size() && !separates(text[runEnd])) {
        digit = digit || IsDigit(text[runEnd]);
        ++runEnd;
      }
      if (digit) Mark(start + i, runEnd - i);
      i = runEnd;
    }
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
      while (run < end && IsAlnum(page_[run])) {
        if (IsDigit(page_[run])) {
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
    std::fill(scan_.changing.begin() + start, scan_.changing.begin() + end, true);
  }

  std::string_view page_;
  PageScan& scan_;
  std::string copy_;
  std::vector<std::pair<size_t, size_t>> leftOut_;
  // How many of each element are open, as far as start and end tags tell.
  std::unordered_map<std::string, size_t> open_;
  // The attributes of the tag being read, kept to spare an allocation a tag.
  std::vector<Attribute> attributes_;
  size_t scriptImages_ = 0;
};

// The page's elements, as libxml2 reports them while it parses: the images
// with what encloses them, the meta data and the title. No tree is built;
// the open elements are kept here.
class ElementReader {
 public:
  explicit ElementReader(PageScan& scan) : scan_(scan) {}

  void Run(const ByteScanner::ForParser& page) {
    shifts_ = &page.shifts;
    htmlParserCtxtPtr context =
        htmlCreateMemoryParserCtxt(page.text.data(), static_cast<int>(page.text.size()));
    if (context == nullptr) return;
    std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> owner(context,
                                                                         htmlFreeParserCtxt);
    htmlCtxtUseOptions(
        context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    xmlSAXHandler handler{};
    handler.startElement = &ElementReader::OnStart;
    handler.endElement = &ElementReader::OnEnd;
    handler.characters = &ElementReader::OnText;
    *context->sax = handler;
    context->userData = this;
    context_ = context;
    htmlParseDocument(context);
    // og:image:width and :height may stand before or after their image.
    for (ImageRef& image : scan_.images) {
      if (image.source != ImageRef::Source::kOpenGraph) continue;
      if (image.width < 0) image.width = ogWidth_;
      if (image.height < 0) image.height = ogHeight_;
    }
  }

 private:
  struct Open {
    std::string tag;
    std::string id;
    std::string className;
    std::string link;  // of an <a>: its class, id and rel
  };

  static const char* Find(const xmlChar** attributes, const char* name) {
    for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
      if (std::strcmp(reinterpret_cast<const char*>(a[0]), name) == 0)
        return a[1] != nullptr ? reinterpret_cast<const char*>(a[1]) : "";
    }
    return nullptr;
  }

  static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
    static_cast<ElementReader*>(self)->Start(reinterpret_cast<const char*>(name), attributes);
  }
  static void OnEnd(void* self, const xmlChar*) { static_cast<ElementReader*>(self)->End(); }
  static void OnText(void* self, const xmlChar* text, int length) {
    auto* reader = static_cast<ElementReader*>(self);
    if (reader->inTitle_ && reader->titleText_.size() < kMaxTitle)
      reader->titleText_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  }

  size_t Position() const {
    const xmlParserInputPtr input = context_->input;
    if (input == nullptr || input->cur == nullptr || input->base == nullptr) return 0;
    const size_t at =
        static_cast<size_t>(input->consumed) + static_cast<size_t>(input->cur - input->base);
    // Back to the page's own offsets, past the bytes libxml2 was not given.
    auto shift = std::upper_bound(shifts_->begin(), shifts_->end(), at,
                                  [](size_t offset, const auto& s) { return offset < s.first; });
    return shift == shifts_->begin() ? at : at + std::prev(shift)->second;
  }

  void Start(std::string_view tag, const xmlChar** attributes) {
    if (open_.size() >= kMaxDepth) {
      xmlStopParser(context_);
      return;
    }
    if (tag == "img") Img(attributes);
    if (tag == "meta") Meta(attributes);
    if (tag == "title" && scan_.title.empty() && !titleSeen_) {
      inTitle_ = titleSeen_ = true;
    }
    Open element{std::string(tag), Value(attributes, "id"), Value(attributes, "class"), ""};
    if (tag == "a") {
      for (const char* name : {"class", "id", "rel"})
        element.link += Lower(Value(attributes, name)) + " ";
      ++links_;
    }
    if (tag == "header" || tag == "nav" || tag == "footer" || tag == "aside") ++frames_;
    if (tag == "article" || tag == "main") ++mains_;
    open_.push_back(std::move(element));
  }

  void End() {
    if (open_.empty()) return;
    const Open& element = open_.back();
    if (element.tag == "a") --links_;
    if (element.tag == "header" || element.tag == "nav" || element.tag == "footer" ||
        element.tag == "aside")
      --frames_;
    if (element.tag == "article" || element.tag == "main") --mains_;
    if (element.tag == "title" && inTitle_) {
      inTitle_ = false;
      scan_.title = Collapsed(titleText_);
    }
    open_.pop_back();
  }

  static std::string Value(const xmlChar** attributes, const char* name) {
    const char* value = Find(attributes, name);
    if (value == nullptr) return "";
    std::string out(value);
    if (out.size() > kMaxContainerValue) out.resize(kMaxContainerValue);
    return out;
  }

  static bool IsUsableAddress(const char* value) {
    if (value == nullptr) return false;
    const std::string trimmed(Trim(value));
    return !trimmed.empty() && !trimmed.starts_with("data:");
  }

  // The attribute of an <img> that holds the image's address: the original
  // of a resized image where the page names one, else src, else where pages
  // that load their images late keep it (data-src, data-lazy-src, any other
  // data-... attribute that holds an address).
  static const char* ImageAddress(const xmlChar** attributes) {
    for (const char* name :
         {"data-orig-file", "src", "data-src", "data-lazy-src", "data-original"}) {
      if (const char* value = Find(attributes, name); IsUsableAddress(value)) return value;
    }
    for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
      const auto* value = reinterpret_cast<const char*>(a[1]);
      if (!std::string_view(reinterpret_cast<const char*>(a[0])).starts_with("data-") ||
          !IsUsableAddress(value))
        continue;
      const std::string trimmed(Trim(value));
      if (trimmed.starts_with("http") || trimmed[0] == '/') return value;
    }
    return nullptr;
  }

  void Img(const xmlChar** attributes) {
    const char* address = ImageAddress(attributes);
    if (address == nullptr) return;
    ImageRef image;
    image.source = ImageRef::Source::kImg;
    image.value = Trim(address);
    image.position = Position();
    image.width = Dimension(Find(attributes, "width"));
    image.height = Dimension(Find(attributes, "height"));
    if (const char* alt = Find(attributes, "alt")) image.alt = Lower(Trim(alt));
    if (const char* title = Find(attributes, "title")) {
      image.title = Lower(Trim(title));
      image.hasTitle = true;
    }
    image.inLink = links_ > 0;
    image.inPageFrame = frames_ > 0;
    image.inMainContent = mains_ > 0;
    for (const char* name : {"id", "class"}) {
      if (std::string own = Value(attributes, name); !own.empty())
        image.containers.push_back(std::move(own));
    }
    for (auto up = open_.rbegin(); up != open_.rend(); ++up) {
      if (up->tag == "body" || up->tag == "html") break;
      if (up->tag == "a" && image.link.empty()) image.link = Trim(up->link);
      if (image.containers.size() >= kMaxContainers) continue;
      if (!up->id.empty()) image.containers.push_back(up->id);
      if (!up->className.empty()) image.containers.push_back(up->className);
    }
    scan_.images.push_back(std::move(image));
    if (const char* srcset = Find(attributes, "srcset"))
      Variants(srcset, scan_.images.back().value);
  }

  // Every candidate of a srcset but the plain image's own |src|, and but
  // the first when it is the plain size.
  void Variants(std::string_view srcset, const std::string& src) {
    bool first = true;
    while (!srcset.empty()) {
      const size_t comma = srcset.find(',');
      std::string entry(Trim(srcset.substr(0, comma)));
      srcset.remove_prefix(comma == std::string_view::npos ? srcset.size() : comma + 1);
      const size_t blank = entry.find_first_of(" \t\n");
      const std::string address = entry.substr(0, blank);
      const std::string descriptor(blank == std::string::npos ? "" : Trim(entry.substr(blank)));
      if (address.empty() || address == src) continue;
      if (!first || (descriptor != "" && descriptor != "1x")) scan_.variants.push_back(address);
      first = false;
    }
  }

  void Meta(const xmlChar** attributes) {
    const char* key = Find(attributes, "property");
    if (key == nullptr) key = Find(attributes, "name");
    const char* content = Find(attributes, "content");
    if (key == nullptr || content == nullptr) return;
    const std::string name = Lower(Trim(key));
    if (name == "og:site_name") {
      if (scan_.siteName.empty()) scan_.siteName = Trim(content);
      return;
    }
    if (name == "application-name") {
      if (scan_.applicationName.empty()) scan_.applicationName = Trim(content);
      return;
    }
    if (name == "og:image:width") ogWidth_ = Dimension(content);
    if (name == "og:image:height") ogHeight_ = Dimension(content);
    ImageRef image;
    if (name == "og:image" || name == "og:image:url" || name == "og:image:secure_url") {
      image.source = ImageRef::Source::kOpenGraph;
    } else if (name == "twitter:image" || name == "twitter:image:src") {
      image.source = ImageRef::Source::kTwitter;
    } else {
      return;
    }
    image.value = Trim(content);
    image.position = Position();
    scan_.images.push_back(std::move(image));
  }

  PageScan& scan_;
  const std::vector<std::pair<size_t, size_t>>* shifts_ = nullptr;
  htmlParserCtxtPtr context_ = nullptr;
  std::vector<Open> open_;
  int links_ = 0;
  int frames_ = 0;
  int mains_ = 0;
  bool inTitle_ = false;
  bool titleSeen_ = false;
  std::string titleText_;
  int ogWidth_ = -1;
  int ogHeight_ = -1;
};

}  // namespace

PageScan ScanPage(std::string_view page) {
  PageScan scan;
  scan.changing.assign(page.size(), false);
  if (page.size() > static_cast<size_t>(INT32_MAX)) return scan;
  const ByteScanner::ForParser forParser = ByteScanner(page, scan).Run();
  const size_t fromBytes = scan.images.size();
  ElementReader(scan).Run(forParser);
  // Each pass finds its images in page order, so the two runs only need
  // merging; a stable sort stays for what does not hold to that.
  const auto byPosition = [](const ImageRef& a, const ImageRef& b) {
    return a.position < b.position;
  };
  const auto middle = scan.images.begin() + static_cast<std::ptrdiff_t>(fromBytes);
  if (std::is_sorted(scan.images.begin(), middle, byPosition) &&
      std::is_sorted(middle, scan.images.end(), byPosition)) {
    std::inplace_merge(scan.images.begin(), middle, scan.images.end(), byPosition);
  } else {
    std::stable_sort(scan.images.begin(), scan.images.end(), byPosition);
  }
  std::sort(scan.valueStarts.begin(), scan.valueStarts.end());
  scan.valueStarts.erase(std::unique(scan.valueStarts.begin(), scan.valueStarts.end()),
                         scan.valueStarts.end());
  return scan;
}

}  // namespace funnex::suggest
