#pragma once

// The rules of the strip definition file comics.ini, as read from its text.
//
// comics.ini holds date rules, one a line ("name|dayOffset|text"), then a
// line whose first field is "URL", then URL rules, one a line
// ("token|host|path|marker"). A URL rule whose line ends in "|ADDRESS"
// ("token|host|path|marker|ADDRESS") cuts a whole image address instead of
// an identifier: the value of the attribute that follows the marker,
// resolved against the page's own address.

#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "web/version_text.h"  // AtoiValue

namespace funnex {

// The strip definition file, in the current directory.
using comics::kRuleFile;

// The suffix of a URL rule's line that gives it the whole-address form.
constexpr std::string_view kAddressFormSuffix = "|ADDRESS";

struct DateRule {
  std::string name;   // the token it replaces; also chooses the kind of rule
  int dayOffset = 0;  // days before the base date; negative: after it
  std::string text;
};

// What a URL rule cuts out of its page.
enum class UrlRuleForm {
  kIdentifier,  // the text after the marker up to the next "."
  kAddress,     // the attribute value after the marker, as an absolute address
};

struct UrlRule {
  std::string token;
  std::string host;
  std::string path;
  std::string marker;  // the text right before the identifier in the page
  UrlRuleForm form = UrlRuleForm::kIdentifier;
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
// overwritten, as soon as one of its fields is empty. The marker runs to the
// line's end; when it ends in "|ADDRESS" that suffix is cut off and the rule
// takes the whole-address form (an empty marker left then ends the rules too).
bool ReadUrlRule(RuleReader& file, UrlRule& rule);

}  // namespace funnex
