#include "reader/core/page_images.h"

#include <algorithm>
#include <cstdint>

namespace funnex {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether |text| holds |lower| (in lower case) at |at|, in any case.
bool HasNoCase(std::string_view text, size_t at, std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (Lower(text[at + i]) != lower[i]) return false;
  }
  return true;
}

// The elements whose body a browser reads as text up to their end tag. A
// browser runs scripts unless told not to, and then <noscript> is one.
// <plaintext> has no end: the page's rest is its text.
constexpr std::string_view kTextElements[] = {"iframe", "noembed", "noframes", "noscript",
                                              "script", "style",   "textarea", "title",
                                              "xmp"};

// Where the body of the element |name| that starts at |at| ends: the "<"
// of its end tag, or the page's end. |at| itself for an element whose body
// is markup. (A script's "<!--" escapes, in which a "</script>" may not end
// it, are not followed: no page of ours writes them.)
size_t BodyEnd(std::string_view page, size_t at, std::string_view name) {
  if (name == "plaintext") return page.size();
  if (std::find(std::begin(kTextElements), std::end(kTextElements), name) ==
      std::end(kTextElements)) {
    return at;
  }
  for (size_t close = page.find("</", at); close != kNone; close = page.find("</", close + 2)) {
    const size_t after = close + 2 + name.size();
    if (HasNoCase(page, close + 2, name) &&
        (after == page.size() || IsSpace(page[after]) || page[after] == '/' ||
         page[after] == '>')) {
      return close;
    }
  }
  return page.size();
}

// One past the end of the comment whose "<!--" stands at |at|: its "-->"
// or "--!>", or "<!-->" and "<!--->" whole; the page's end when it is not
// closed.
size_t CommentEnd(std::string_view page, size_t at) {
  const size_t body = at + 4;
  if (page.compare(body, 1, ">") == 0) return body + 1;
  if (page.compare(body, 2, "->") == 0) return body + 2;
  const size_t close = std::min(page.find("-->", body), page.find("--!>", body));
  if (close == kNone) return page.size();
  return close + (page[close + 2] == '>' ? 3 : 4);
}

// One past the ">" that ends what a browser reads as a comment without
// "<!--" ("<!DOCTYPE html>", "<?xml ...?>", "</ 3>"), from |at| on.
size_t BogusCommentEnd(std::string_view page, size_t at) {
  const size_t close = page.find('>', at);
  return close == kNone ? page.size() : close + 1;
}

struct Attribute {
  size_t nameBegin = 0;
  size_t nameEnd = 0;
  bool hasValue = false;  // an "=" follows the name
  size_t valueBegin = 0;
  size_t valueEnd = 0;
};

// Reads the attribute whose name begins at |*at| and moves |*at| past it.
// False when the page ends inside it.
bool ReadAttribute(std::string_view page, size_t* at, Attribute* attribute) {
  size_t i = *at;
  attribute->nameBegin = i++;  // the first byte is the name's, even an "="
  while (i < page.size() && !IsSpace(page[i]) && page[i] != '/' && page[i] != '>' &&
         page[i] != '=') {
    ++i;
  }
  attribute->nameEnd = i;
  while (i < page.size() && IsSpace(page[i])) ++i;
  *at = i;
  if (i >= page.size()) return false;
  attribute->hasValue = page[i] == '=';
  if (!attribute->hasValue) return true;
  ++i;
  while (i < page.size() && IsSpace(page[i])) ++i;
  if (i >= page.size()) return false;
  if (page[i] == '"' || page[i] == '\'') {
    const size_t close = page.find(page[i], i + 1);
    if (close == kNone) return false;
    attribute->valueBegin = i + 1;
    attribute->valueEnd = close;
    *at = close + 1;
    return true;
  }
  // Unquoted, up to a blank or the tag's ">"; "src=>" has an empty value.
  attribute->valueBegin = i;
  while (i < page.size() && !IsSpace(page[i]) && page[i] != '>') ++i;
  attribute->valueEnd = i;
  *at = i;
  return i < page.size();
}

// A tag as read: its name in lower case and the first attribute of the
// name asked for.
struct Tag {
  std::string name;
  bool hasAttribute = false;
  Attribute attribute;
};

// Reads the tag whose name begins at |at| (behind "<" or "</") up to its
// ">". Returns one past the ">", or kNone when the page ends first.
size_t ReadTag(std::string_view page, size_t at, std::string_view attribute, Tag* tag) {
  const size_t nameBegin = at;
  while (at < page.size() && !IsSpace(page[at]) && page[at] != '/' && page[at] != '>') ++at;
  for (size_t i = nameBegin; i < at; ++i) tag->name += Lower(page[i]);
  while (true) {
    while (at < page.size() && (IsSpace(page[at]) || page[at] == '/')) ++at;
    if (at >= page.size()) return kNone;
    if (page[at] == '>') return at + 1;
    Attribute read;
    if (!ReadAttribute(page, &at, &read)) return kNone;
    if (!tag->hasAttribute && read.nameEnd - read.nameBegin == attribute.size() &&
        HasNoCase(page, read.nameBegin, attribute)) {
      tag->hasAttribute = true;
      tag->attribute = read;
    }
  }
}

// |code| as UTF-8; a browser reads what no character can be as U+FFFD.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads the numeric reference at |at| ("&#38;", "&#x26;", the ";" may be
// left out) into |*out|. Returns where it ends, or |at| when none is there.
size_t ReadNumericReference(std::string_view value, size_t at, std::string* out) {
  size_t i = at + 2;
  const bool hex = i < value.size() && (value[i] == 'x' || value[i] == 'X');
  if (hex) ++i;
  const size_t digits = i;
  uint32_t code = 0;
  for (; i < value.size() && (hex ? IsHexDigit(value[i]) : IsDigit(value[i])); ++i) {
    const uint32_t digit = IsDigit(value[i]) ? value[i] - '0' : Lower(value[i]) - 'a' + 10;
    code = std::min<uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (i == digits) return at;
  AppendUtf8(code, out);
  return i < value.size() && value[i] == ';' ? i + 1 : i;
}

// The named references an address may hold. A browser also reads the
// |bare| ones without their ";", unless a letter, digit or "=" follows.
struct NamedReference {
  std::string_view name;
  std::string_view text;
  bool bare;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", "&", true},   {"AMP", "&", true},   {"lt", "<", true},        {"LT", "<", true},
    {"gt", ">", true},    {"GT", ">", true},    {"quot", "\"", true},     {"QUOT", "\"", true},
    {"apos", "'", false}, {"nbsp", "\xC2\xA0", true}};

// Reads the named reference at |at| into |*out|. Returns where it ends, or
// |at| when none is there.
size_t ReadNamedReference(std::string_view value, size_t at, std::string* out) {
  for (const NamedReference& reference : kNamedReferences) {
    if (value.compare(at + 1, reference.name.size(), reference.name) != 0) continue;
    const size_t end = at + 1 + reference.name.size();
    const char next = end < value.size() ? value[end] : '\0';
    if (next == ';') {
      *out += reference.text;
      return end + 1;
    }
    if (reference.bare && !IsLetter(next) && !IsDigit(next) && next != '=') {
      *out += reference.text;
      return end;
    }
    return at;
  }
  return at;
}

}  // namespace

std::vector<ImageSource> FindTagAttributes(std::string_view page, std::string_view tag,
                                           std::string_view attribute) {
  std::vector<ImageSource> found;
  for (size_t at = page.find('<'); at != kNone; at = page.find('<', at)) {
    const size_t open = at;
    if (page.compare(open, 4, "<!--") == 0) {
      at = CommentEnd(page, open);
      continue;
    }
    const char next = open + 1 < page.size() ? page[open + 1] : '\0';
    if (next == '!' || next == '?') {
      at = BogusCommentEnd(page, open + 2);
      continue;
    }
    const bool endTag = next == '/';
    const size_t nameBegin = open + (endTag ? 2 : 1);
    if (nameBegin >= page.size()) break;
    if (!IsLetter(page[nameBegin])) {
      // "<" before anything else is text; "</>" is dropped, and "</" before
      // anything else opens a comment that ends at the next ">".
      if (!endTag) {
        at = open + 1;
      } else {
        at = page[nameBegin] == '>' ? nameBegin + 1 : BogusCommentEnd(page, nameBegin);
      }
      continue;
    }
    Tag read;
    const size_t end = ReadTag(page, nameBegin, attribute, &read);
    if (end == kNone) break;
    if (read.name == "image") read.name = "img";  // so a browser reads it
    if (!endTag && read.name == tag && read.hasAttribute && read.attribute.hasValue) {
      ImageSource source;
      source.tagBegin = open;
      source.valueBegin = read.attribute.valueBegin;
      source.valueEnd = read.attribute.valueEnd;
      source.tagEnd = end;
      source.value = page.substr(source.valueBegin, source.valueEnd - source.valueBegin);
      source.address = AttributeAddress(source.value);
      found.push_back(std::move(source));
    }
    at = endTag ? end : BodyEnd(page, end, read.name);
  }
  return found;
}

std::vector<ImageSource> FindImageSources(std::string_view page) {
  return FindTagAttributes(page, "img", "src");
}

std::vector<std::vector<ImageSource>> FindImageSourcesByLine(std::string_view page) {
  std::vector<std::vector<ImageSource>> lines(
      static_cast<size_t>(std::count(page.begin(), page.end(), '\n')) + 1);
  size_t line = 0;
  size_t counted = 0;
  for (ImageSource& image : FindImageSources(page)) {
    line += static_cast<size_t>(
        std::count(page.begin() + static_cast<std::ptrdiff_t>(counted),
                   page.begin() + static_cast<std::ptrdiff_t>(image.tagBegin), '\n'));
    counted = image.tagBegin;
    lines[line].push_back(std::move(image));
  }
  return lines;
}

std::vector<ImageSource> FindLinks(std::string_view page) {
  return FindTagAttributes(page, "a", "href");
}

std::string AttributeAddress(std::string_view value) {
  std::string decoded;
  decoded.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    size_t end = i;
    if (value[i] == '&') {
      end = i + 1 < value.size() && value[i + 1] == '#' ? ReadNumericReference(value, i, &decoded)
                                                        : ReadNamedReference(value, i, &decoded);
    }
    if (end == i) {
      decoded += value[i];
      ++i;
    } else {
      i = end;
    }
  }
  // What a browser's address reader drops before it reads the address.
  const auto edge = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const auto first = std::find_if_not(decoded.begin(), decoded.end(), edge);
  const auto last = std::find_if_not(decoded.rbegin(), decoded.rend(), edge).base();
  std::string address;
  for (auto it = first; it < last; ++it) {
    if (*it != '\t' && *it != '\n' && *it != '\r') address += *it;
  }
  return address;
}

}  // namespace funnex
