#include "reader/core/image_address.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "web/web_address.h"

namespace funnex {
namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':';
}

// True when page[at] is the "=" of an attribute, as in 'src =', and not
// one inside an address, as in '?id='.
bool IsAttributeEquals(std::string_view page, size_t at) {
  size_t i = at;
  while (i > 0 && IsBlank(page[i - 1])) --i;
  const size_t nameEnd = i;
  while (i > 0 && IsNameChar(page[i - 1])) --i;
  if (i == nameEnd) return false;
  return i == 0 || IsBlank(page[i - 1]) || IsQuote(page[i - 1]);
}

// True when the quote at page[at] opens an attribute value.
bool IsOpeningQuote(std::string_view page, size_t at) {
  size_t i = at;
  while (i > 0 && IsBlank(page[i - 1])) --i;
  return i > 0 && page[i - 1] == '=' && IsAttributeEquals(page, i - 1);
}

// Where an attribute value begins in the page, and the quote that ends it
// (0 when unquoted).
struct Value {
  size_t start = 0;
  char quote = 0;
};

// The value that begins at or after |at|, right behind an attribute's "=".
Value ValueAfterEquals(std::string_view page, size_t at) {
  while (at < page.size() && IsBlank(page[at])) ++at;
  if (at < page.size() && IsQuote(page[at])) return {at + 1, page[at]};
  return {at, 0};
}

// The attribute value in which a marker ending at |end| ends: the one it
// opens ('src="', 'content='), or the one it lies inside of
// ('example.net/comics/'). Nothing when it would begin too far back.
std::optional<Value> LocateValue(std::string_view page, size_t end) {
  for (size_t i = end; i > 0 && end - i <= kMaxImageAddress; --i) {
    const char c = page[i - 1];
    if (IsQuote(c)) {
      if (IsOpeningQuote(page, i - 1)) return Value{i, c};
      return Value{i, 0};
    }
    if (c == '=' && IsAttributeEquals(page, i - 1)) {
      return i == end ? ValueAfterEquals(page, end) : Value{i, 0};
    }
    if (IsBlank(c) || c == '<' || c == '>') {
      size_t equals = i - 1;
      while (equals > 0 && IsBlank(page[equals])) --equals;
      if (i == end && page[equals] == '=' && IsAttributeEquals(page, equals)) {
        return ValueAfterEquals(page, end);
      }
      return Value{i, 0};
    }
  }
  if (end <= kMaxImageAddress) return Value{0, 0};
  return std::nullopt;
}

// The whole raw attribute value in which the marker ending at |end| ends;
// nothing when it does not end within the page.
std::optional<std::string_view> CutValue(std::string_view page, size_t end) {
  const std::optional<Value> value = LocateValue(page, end);
  if (!value) return std::nullopt;
  const size_t from = std::max(value->start, end);
  size_t stop = std::string_view::npos;
  if (value->quote != 0) {
    stop = page.find(value->quote, from);
  } else {
    for (size_t i = from; i < page.size() && stop == std::string_view::npos; ++i) {
      if (IsBlank(page[i]) || page[i] == '>' || IsQuote(page[i])) stop = i;
    }
  }
  if (stop == std::string_view::npos) return std::nullopt;
  return page.substr(value->start, stop - value->start);
}

void AppendUtf8(uint32_t code, std::string* out) {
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

// The code point of a numeric reference's digits ("38", "x26"); nothing
// when they are not digits or name no character.
std::optional<uint32_t> NumericReference(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  uint32_t code = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    code = code * base + digit;
    if (code > 0x10FFFF) return std::nullopt;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// |raw| with its character references decoded. A reference this does not
// know is kept as it stands; one that names no character fails the value.
std::optional<std::string> DecodeReferences(std::string_view raw) {
  static constexpr struct {
    std::string_view name;
    char text;
  } kNamed[] = {{"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};
  std::string out;
  size_t i = 0;
  while (i < raw.size()) {
    const size_t semicolon = raw[i] == '&' ? raw.find(';', i) : std::string_view::npos;
    if (semicolon == std::string_view::npos || semicolon - i > 10) {
      out += raw[i++];
      continue;
    }
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    bool decoded = false;
    if (!name.empty() && name.front() == '#') {
      const std::optional<uint32_t> code = NumericReference(name.substr(1));
      if (!code) return std::nullopt;
      AppendUtf8(*code, &out);
      decoded = true;
    }
    for (const auto& named : kNamed) {
      if (!decoded && name == named.name) {
        out += named.text;
        decoded = true;
      }
    }
    if (!decoded) {
      out += raw[i++];
      continue;
    }
    i = semicolon + 1;
  }
  return out;
}

// The scheme that |reference| names, lower-cased; empty when it names none.
std::string SchemeOf(std::string_view reference) {
  std::string scheme;
  for (char c : reference) {
    if (c == ':') return scheme;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && (scheme.empty() || !other)) return "";
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return "";
}

// Why |decoded| is not a reference fit to resolve; kNone when it is, with
// |*reference| set: blanks around it dropped, bytes above 127
// percent-encoded.
ImageAddressError CleanReference(std::string_view decoded, std::string* reference) {
  while (!decoded.empty() && decoded.front() == ' ') decoded.remove_prefix(1);
  while (!decoded.empty() && decoded.back() == ' ') decoded.remove_suffix(1);
  if (decoded.empty()) return ImageAddressError::kEmpty;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : decoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte) || c == '<' || c == '>') return ImageAddressError::kMarkup;
    if (byte < 0x80) {
      *reference += c;
    } else {
      *reference += '%';
      *reference += kHex[byte >> 4];
      *reference += kHex[byte & 0xF];
    }
  }
  const std::string scheme = SchemeOf(*reference);
  if (!scheme.empty() && scheme != "http" && scheme != "https") {
    return ImageAddressError::kNotAddress;
  }
  return ImageAddressError::kNone;
}

ImageAddressError CutAddress(std::string_view page, std::string_view marker,
                             std::string_view pageUrl, std::string* address) {
  const size_t found = page.find(marker);
  if (found == std::string_view::npos) return ImageAddressError::kNoMarker;
  const std::optional<std::string_view> raw = CutValue(page, found + marker.size());
  if (!raw) return ImageAddressError::kUnended;
  if (raw->size() > 8 * kMaxImageAddress) return ImageAddressError::kTooLong;
  const std::optional<std::string> decoded = DecodeReferences(*raw);
  if (!decoded) return ImageAddressError::kMarkup;
  if (decoded->size() > kMaxImageAddress) return ImageAddressError::kTooLong;
  std::string reference;
  const ImageAddressError unfit = CleanReference(*decoded, &reference);
  if (unfit != ImageAddressError::kNone) return unfit;
  if (!ResolveHttpUrl(pageUrl, reference, address)) return ImageAddressError::kNotAddress;
  if (address->size() > kMaxImageAddress) return ImageAddressError::kTooLong;
  return ImageAddressError::kNone;
}

}  // namespace

bool FindImageAddress(std::string_view page, std::string_view marker, std::string_view pageUrl,
                      std::string* address, ImageAddressError* error) {
  std::string found;
  const ImageAddressError failure = CutAddress(page, marker, pageUrl, &found);
  if (error != nullptr) *error = failure;
  *address = failure == ImageAddressError::kNone ? std::move(found) : std::string();
  return failure == ImageAddressError::kNone;
}

bool DecodeCharacterReferences(std::string_view raw, std::string* decoded) {
  std::optional<std::string> result = DecodeReferences(raw);
  if (!result) return false;
  *decoded = std::move(*result);
  return true;
}

}  // namespace funnex
