/*
 * Finds the <img tags of markup in any letter case and pulls out each tag's src value, reading
 * tags lightly rather than fully parsing HTML. ImageSources locates each tag's start and its end,
 * then passes the text inside to SourceOf, which reads it one attribute at a time.
 */
#include "reader/check/image_sources.h"

#include "common/text_util.h"

namespace funnex {
namespace {

using comics::Lower;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Where |word| (lower case) next begins in |text| from |from|, any case.
size_t FindWord(std::string_view text, std::string_view word, size_t from) {
  // Each character is lowered before it is compared, which is why |word| itself must already be
  // lower case.
  for (size_t i = from; i + word.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < word.size() && Lower(text[i + j]) == word[j]) ++j;
    if (j == word.size()) return i;
  }
  return std::string_view::npos;
}

// The value of the src attribute in |tag| (the text inside one "<img ...>").
bool SourceOf(std::string_view tag, std::string* source) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (IsBlank(tag[i]) || tag[i] == '/')) ++i;
    const size_t nameBegin = i;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    std::string name;
    for (size_t k = nameBegin; k < i; ++k) name += Lower(tag[k]);
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    // An attribute without "=" has no value; the loop goes on to read the next name.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    size_t valueBegin = i, valueEnd = i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const size_t close = tag.find(tag[i], i + 1);
      valueBegin = i + 1;
      // An unclosed quote makes the value run to the end of the tag.
      valueEnd = close == std::string_view::npos ? tag.size() : close;
      i = close == std::string_view::npos ? tag.size() : close + 1;
    } else {
      while (i < tag.size() && !IsBlank(tag[i])) ++i;
      valueEnd = i;
    }
    // The first src attribute is used, and any later src in the same tag is ignored.
    if (name == "src") {
      source->assign(tag.substr(valueBegin, valueEnd - valueBegin));
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> ImageSources(std::string_view markup) {
  std::vector<std::string> sources;
  for (size_t at = FindWord(markup, "<img", 0); at != std::string_view::npos;
       at = FindWord(markup, "<img", at + 4)) {
    const size_t begin = at + 4;
    // A tag such as "<imgx" is skipped, because "<img" must be followed by a blank or by the end
    // of the markup.
    if (begin < markup.size() && !IsBlank(markup[begin])) continue;
    // The tag ends at the first ">" outside a quoted value.
    size_t end = begin;
    char quote = 0;
    while (end < markup.size() && (quote != 0 || markup[end] != '>')) {
      if (quote == 0 && (markup[end] == '"' || markup[end] == '\'')) {
        quote = markup[end];
      } else if (markup[end] == quote) {
        quote = 0;
      }
      ++end;
    }
    std::string source;
    if (SourceOf(markup.substr(begin, end - begin), &source)) sources.push_back(source);
  }
  return sources;
}

}  // namespace funnex
