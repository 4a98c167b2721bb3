/*
 * Escapes text for the output page byte by byte: NUL is dropped, three characters get named
 * references, the other listed bytes get decimal references, and the rest is copied.
 */
#include "reader/core/markup_escape.h"

namespace funnex {
namespace {

// The replacement of |c|; null when |c| stays as it is.
const char* NamedReference(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

bool NeedsNumericReference(unsigned char c) {
  // Compares unsigned, so bytes above 127 pass through unchanged; a tab, 9, becomes "&#9;".
  return c <= ' ' || c == 0x7f || c == '\'' || c == '`';
}

}  // namespace

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Dropped before the numeric test, which would otherwise turn NUL into "&#0;".
    if (byte == 0) continue;
    if (const char* named = NamedReference(c)) {
      out += named;
    } else if (NeedsNumericReference(byte)) {
      out += "&#" + std::to_string(byte) + ';';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace funnex
