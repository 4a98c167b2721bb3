#pragma once

// The rules of the strip definition file comics.ini and their application
// to the page text.
//
// comics.ini holds date rules, one a line ("name|dayOffset|text"), then a
// line whose first field is "URL", then URL rules, one a line
// ("token|host|path|marker").

#include <string>
#include <string_view>

#include "reader/core/version_text.h"  // AtoiValue

namespace funnex {

// The strip definition file, in the current directory.
constexpr char kRuleFile[] = "comics.ini";

struct DateRule {
  std::string name;   // the token it replaces; also chooses the kind of rule
  int dayOffset = 0;  // days before the base date; negative: after it
  std::string text;
};

struct UrlRule {
  std::string token;
  std::string host;
  std::string path;
  std::string marker;  // the text right before the identifier in the page
};

// A cursor over the in-memory text (line ends as LF) of comics.ini.
class RuleReader {
 public:
  // |text| must outlive the reader.
  explicit RuleReader(std::string_view text) : rest_(text) {}

  // The characters up to the next |delimiter|, which is consumed, or up to
  // the end of the text. Fields of any length are read whole, and a field
  // that ends at "|" runs on across line ends. A field ends early at a NUL
  // byte it holds. Empty once the text is used up.
  std::string_view ReadField(char delimiter);

 private:
  std::string_view rest_;
};

// Reads the next date rule into |rule|. False at the end of the date rules:
// an empty name or text, or the "URL" line, which is then consumed.
bool ReadDateRule(RuleReader& file, DateRule& rule);

// Reads the next URL rule into |rule|. False, with |rule| partly
// overwritten, as soon as one of its fields is empty.
bool ReadUrlRule(RuleReader& file, UrlRule& rule);

// Replaces every occurrence of |token| in |page|, from left to right, by
// |text|; inserted text is never searched again. One pass over the page,
// which is rebuilt at most once. REQUIRES: |token| is not empty.
void ReplaceAll(std::string& page, std::string_view token, std::string_view text);

}  // namespace funnex
