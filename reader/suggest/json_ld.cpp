#include "reader/suggest/json_ld.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

namespace funnex::suggest {
namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;

struct RawString {
  size_t offset;
  std::string_view raw;  // between the quotes, escapes as written
};

// The strings of |text| and how deep it nests, in one pass that needs no
// well-formed JSON: a quote outside a string opens one.
std::vector<RawString> RawStrings(std::string_view text, int* depth) {
  std::vector<RawString> strings;
  int level = 0;
  *depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') *depth = std::max(*depth, ++level);
    if (c == '}' || c == ']') --level;
    if (c != '"') continue;
    const size_t start = i + 1;
    if (start >= text.size()) break;  // a quote at the very end begins nothing
    size_t end = start;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    strings.push_back({start, text.substr(start, std::min(end, text.size()) - start)});
    i = end;
  }
  return strings;
}

// |script| without what pages put around JSON-LD: blanks, "<!--" and
// "-->", "<![CDATA[" and "]]>" (alone or behind "//").
std::string_view Unwrapped(std::string_view script) {
  const auto trim = [&script] {
    while (!script.empty() && std::isspace(static_cast<unsigned char>(script.front())))
      script.remove_prefix(1);
    while (!script.empty() && std::isspace(static_cast<unsigned char>(script.back())))
      script.remove_suffix(1);
  };
  trim();
  for (std::string_view open : {"<!--", "//<![CDATA[", "<![CDATA["}) {
    if (script.starts_with(open)) script.remove_prefix(open.size());
  }
  trim();
  for (std::string_view close : {"-->", "//]]>", "]]>"}) {
    if (script.ends_with(close)) script.remove_suffix(close.size());
  }
  trim();
  return script;
}

bool HasType(const Json& item, std::initializer_list<std::string_view> types) {
  const auto type = item.find("@type");
  if (type == item.end()) return false;
  const auto is = [&types](const Json& value) {
    return value.is_string() && std::find(types.begin(), types.end(),
                                          value.get_ref<const std::string&>()) != types.end();
  };
  if (is(*type)) return true;
  return type->is_array() && std::any_of(type->begin(), type->end(), is);
}

// Whether |item| says it is what the page is about.
bool IsMainItem(const Json& item, bool topLevel) {
  if (!item.is_object()) return false;
  const auto representative = item.find("representativeOfPage");
  if (representative != item.end() &&
      (*representative == true || *representative == "true" || *representative == "True"))
    return true;
  if (HasType(item, {"ComicStory", "ComicIssue"})) return true;
  if (item.contains("mainEntityOfPage")) return true;
  return topLevel && HasType(item, {"ImageObject"});
}

class Walker {
 public:
  explicit Walker(std::vector<JsonString>* images) : images_(images) {}

  // Walks |root| without recursion: each entry is a value, whether it
  // names an image, and whether it belongs to the page's main item.
  void Walk(const Json& root) {
    struct Entry {
      const Json* value;
      bool image;
      bool main;
      bool topLevel;
    };
    std::vector<Entry> stack{{&root, false, false, true}};
    while (!stack.empty()) {
      const Entry e = stack.back();
      stack.pop_back();
      const Json& value = *e.value;
      if (value.is_string()) {
        if (e.image) images_->push_back({value.get<std::string>(), 0, e.main});
        continue;
      }
      if (value.is_array()) {
        for (auto it = value.rbegin(); it != value.rend(); ++it)
          stack.push_back({&*it, e.image, e.main, e.topLevel});
        continue;
      }
      if (!value.is_object()) continue;
      const bool main = e.main || IsMainItem(value, e.topLevel);
      const bool imageObject = e.image || (e.topLevel && HasType(value, {"ImageObject"}));
      std::vector<Entry> inner;
      for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (key == "image" || key == "primaryImageOfPage") {
          inner.push_back({&it.value(), true, main || key == "primaryImageOfPage", false});
        } else if (imageObject && (key == "url" || key == "contentUrl")) {
          inner.push_back({&it.value(), true, main, false});
        } else if (key == "@graph") {
          inner.push_back({&it.value(), false, main, true});
        } else if (key != "logo" && (it->is_object() || it->is_array())) {
          inner.push_back({&it.value(), false, main, false});
        }
      }
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) stack.push_back(*it);
    }
  }

 private:
  std::vector<JsonString>* images_;
};

// Where each string of the script begins, by its decoded value; the first
// place wins. Escapes are decoded by the same library.
std::unordered_map<std::string, size_t> OffsetsByValue(const std::vector<RawString>& strings) {
  std::unordered_map<std::string, size_t> offsets;
  for (const RawString& s : strings) {
    if (s.raw.find('\\') == std::string_view::npos) {
      offsets.try_emplace(std::string(s.raw), s.offset);
      continue;
    }
    const Json decoded = Json::parse("\"" + std::string(s.raw) + "\"", nullptr, false);
    if (decoded.is_string()) offsets.try_emplace(decoded.get<std::string>(), s.offset);
  }
  return offsets;
}

}  // namespace

JsonLdScan ScanJsonLd(std::string_view script) {
  JsonLdScan scan;
  int depth = 0;
  const std::vector<RawString> strings = RawStrings(script, &depth);
  for (const RawString& s : strings) scan.stringStarts.push_back(s.offset);
  if (depth > kMaxDepth) return scan;
  const Json root = Json::parse(Unwrapped(script), nullptr, /*allow_exceptions=*/false,
                                /*ignore_comments=*/true);
  if (root.is_discarded()) return scan;
  Walker(&scan.images).Walk(root);
  const std::unordered_map<std::string, size_t> offsets = OffsetsByValue(strings);
  for (JsonString& image : scan.images) {
    if (const auto at = offsets.find(image.value); at != offsets.end()) image.offset = at->second;
  }
  return scan;
}

}  // namespace funnex::suggest
