#include "reader/suggest/script_value.h"

#include <cctype>

namespace funnex::suggest {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(unsigned code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// One round of undoing escapes; a "\" before anything else stands for
// what follows it.
std::string UnescapeRound(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // A backslash that is the last byte has nothing to escape and is copied as it stands.
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const char e = raw[++i];
    const size_t digits = e == 'u' ? 4 : e == 'x' ? 2 : 0;
    if (digits != 0 && i + digits < raw.size()) {
      unsigned code = 0;
      bool hex = true;
      for (size_t d = 1; d <= digits && hex; ++d) {
        const int v = HexDigit(raw[i + d]);
        hex = v >= 0;
        // A digit that is not hex ends the loop, and the escape falls to the switch: "\xZZ" gives
        // "xZZ".
        code = code * 16 + static_cast<unsigned>(v < 0 ? 0 : v);
      }
      if (hex) {
        AppendUtf8(code, &out);
        i += digits;
        continue;
      }
    }
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        out += e;  // "/", "\", a quote
    }
  }
  return out;
}

bool IsImageExtension(std::string_view extension) {
  std::string lower;
  for (char c : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view known : {"png", "jpg", "jpeg", "gif", "webp", "avif"}) {
    if (lower == known) return true;
  }
  return false;
}

bool IsAddressCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes of 0x80 and up are accepted so that UTF-8 names pass unchanged.
  if (u >= 0x80) return true;  // a name in another script
  if (u <= 0x20 || u == 0x7F) return false;
  for (char bad : std::string_view("\"'<>\\^`{}|")) {
    if (c == bad) return false;
  }
  return true;
}

}  // namespace

std::string UnescapeScriptString(std::string_view raw) {
  std::string value(raw);
  // Stops as soon as no backslash is left, so text without escapes is returned as given.
  for (int round = 0; round < 3 && value.find('\\') != std::string::npos; ++round)
    value = UnescapeRound(value);
  return value;
}

std::string UnescapeOnce(std::string_view raw) { return UnescapeRound(raw); }

bool ScriptImageAddress(std::string_view raw, std::string* address) {
  if (raw.empty() || raw.size() > 2048) return false;
  std::string value = UnescapeScriptString(raw);
  for (char c : value) {
    if (!IsAddressCharacter(c)) return false;
  }
  if (value.find("${") != std::string::npos || value.find("%s") != std::string::npos ||
      value.starts_with("data:") || value.starts_with("#"))
    return false;
  // Only the path before any query or fragment is judged: "/a/strip.PNG?w=2" gives the file
  // "strip.PNG", whose extension "PNG" is lowercased to "png".
  const std::string_view path = std::string_view(value).substr(0, value.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || !IsImageExtension(file.substr(dot + 1))) return false;
  // A name before the extension, with a letter or digit in it.
  bool named = false;
  // "-.png" holds no letter or digit before the dot, so it is refused.
  for (char c : file.substr(0, dot)) named = named || std::isalnum(static_cast<unsigned char>(c));
  if (!named) return false;
  // Text without "://" is a relative path and is accepted; with one, only http and https may come
  // before it.
  const size_t scheme = value.find("://");
  if (scheme != std::string::npos) {
    const std::string_view name = std::string_view(value).substr(0, scheme);
    if (name != "http" && name != "https") return false;
  }
  *address = std::move(value);
  return true;
}

bool IsWellFormedHttpAddress(std::string_view address) {
  size_t rest = 0;
  if (address.starts_with("http://")) {
    rest = 7;
  } else if (address.starts_with("https://")) {
    rest = 8;
  } else {
    return false;
  }
  const size_t hostEnd = address.find_first_of("/?#", rest);
  const std::string_view host = address.substr(rest, hostEnd - rest);
  if (host.empty() || host.front() == '.' || host.front() == ':') return false;
  for (char c : address) {
    if (!IsAddressCharacter(c)) return false;
  }
  return true;
}

}  // namespace funnex::suggest
