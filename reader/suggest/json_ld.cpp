#include "reader/suggest/json_ld.h"

namespace funnex::suggest {
namespace {

constexpr int kMaxDepth = 64;

// Whether a string value names an image.
enum class Want { kNothing, kImage };

class Reader {
 public:
  Reader(std::string_view text, JsonLdScan* scan) : text_(text), scan_(scan) {}

  bool Value(Want want, int depth) {
    SkipSpace();
    if (pos_ >= text_.size() || depth > kMaxDepth) return false;
    switch (text_[pos_]) {
      case '{':
        return Object(want, depth);
      case '[':
        return Array(want, depth);
      case '"': {
        JsonString s;
        if (!String(&s)) return false;
        if (want == Want::kImage) scan_->images.push_back(std::move(s));
        return true;
      }
      default:
        return Literal();
    }
  }

 private:
  bool Object(Want want, int depth) {
    ++pos_;
    SkipSpace();
    if (Take('}')) return true;
    for (;;) {
      SkipSpace();
      JsonString key;
      if (!String(&key)) return false;
      SkipSpace();
      if (!Take(':')) return false;
      Want inner = Want::kNothing;
      if (key.value == "image") inner = Want::kImage;
      if (want == Want::kImage && (key.value == "url" || key.value == "contentUrl"))
        inner = Want::kImage;
      if (!Value(inner, depth + 1)) return false;
      SkipSpace();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  bool Array(Want want, int depth) {
    ++pos_;
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      if (!Value(want, depth + 1)) return false;
      SkipSpace();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  bool String(JsonString* out) {
    if (!Take('"')) return false;
    out->offset = pos_;
    scan_->stringStarts.push_back(pos_);
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out->value += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      switch (e) {
        case 'b':
          out->value += '\b';
          break;
        case 'f':
          out->value += '\f';
          break;
        case 'n':
          out->value += '\n';
          break;
        case 'r':
          out->value += '\r';
          break;
        case 't':
          out->value += '\t';
          break;
        case 'u':
          if (!Unicode(&out->value)) return false;
          break;
        default:
          out->value += e;
          break;  // '"', '\\', '/'
      }
    }
    return false;
  }

  // \uXXXX as UTF-8; a lone surrogate half is kept as its three bytes.
  bool Unicode(std::string* out) {
    if (pos_ + 4 > text_.size()) return false;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= c - '0';
      else if (c >= 'a' && c <= 'f')
        code |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        code |= c - 'A' + 10;
      else
        return false;
    }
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
    return true;
  }

  // true, false, null or a number: anything up to the next delimiter.
  bool Literal() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']' &&
           !IsSpace(text_[pos_]))
      ++pos_;
    return pos_ > start;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  JsonLdScan* scan_;
  size_t pos_ = 0;
};

}  // namespace

JsonLdScan ScanJsonLd(std::string_view script) {
  JsonLdScan scan;
  Reader(script, &scan).Value(Want::kNothing, 0);
  return scan;
}

}  // namespace funnex::suggest
