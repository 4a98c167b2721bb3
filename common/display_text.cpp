/*
 * Turns text bytes into UTF-8 for display. Text that is already well-formed UTF-8 passes through
 * unchanged. Anything else is read as one character per byte: bytes 0x80 to 0x9F go through the
 * Windows-1252 table, and every other byte becomes the code point of its own value. The check
 * covers the whole string, so one bad sequence makes every byte be reread, even bytes that formed
 * valid multibyte characters.
 */
#include "common/display_text.h"

#include <cstdint>

namespace comics {
namespace {

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the count of continuation bytes that follow; -1 marks a stray
    // continuation byte or a byte above the four-byte forms.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4) return false;
    // The last continuation byte, at i + extra, must lie inside the string; a sequence cut short
    // at the end fails here.
    if (i + extra >= s.size()) return false;
    // Keeps only the lead byte's payload bits: for C3 the mask is 0x3F, giving 0x03, and the
    // continuation A9 then makes (0x03 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x7F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, UTF-16 surrogates and code points past
    // U+10FFFF.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// Code points of Windows-1252's bytes 0x80 to 0x9F; 0 marks the five unused
// bytes, which are shown as the C1 control of the same value.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers every value ToDisplayUtf8 passes in, since each is
// either a byte or a 16-bit table entry. For example, 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string ToDisplayUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0) cp = kHighControls[c - 0x80];
    AppendUtf8(cp, &out);
  }
  return out;
}

}  // namespace comics
