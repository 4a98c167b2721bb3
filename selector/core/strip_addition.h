#pragma once

// A strip the user adds from a page's address: its catalogue entry, and its
// rules in comics.ini.

#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "selector/core/catalogue.h"

namespace pikora {

using comics::kRuleFile;

// What the page reader proposes for one of the page's pictures, as Pikora
// takes it in.
struct StripProposal {
  std::string webRule;        // a comics.ini web rule; empty when only a date rule reaches it
  std::string dateRule;       // a comics.ini date rule; may be empty
  std::string catalogueLine;  // "name|HTML line|Y", the HTML showing the web rule's token,
                              // or the date rule's when there is no web rule
  std::string name;           // the name the catalogue line holds
};

// The proposal's strip made ready to add: the catalogue entry, selected,
// and the new text of comics.ini.
struct StripAddition {
  CatalogueEntry entry;
  std::string rulesText;  // LF line ends
};

// Makes |proposal| ready to add under the name |name| (blanks around it
// dropped) to |catalogue| and the rules |rulesText|. Its tokens are made
// unique against every token of |rulesText| (see UniqueToken), in its rules
// and its HTML line alike, and the proposal's name in the HTML line's
// heading and picture text becomes |name|. False, with |*error| saying why
// in a sentence, when the name is empty, holds "|" or a control character,
// or is one the catalogue has already; when no unique token is left; or
// when Funnex would not read the rules where they were put (a line of
// |rulesText| that is not a rule stands in the way).
bool PrepareStrip(const StripProposal& proposal, std::string_view name, std::string_view rulesText,
                  const Catalogue& catalogue, StripAddition* addition, std::string* error);

// Adds |proposal| as PrepareStrip() makes it: first comics.ini in the current
// directory is replaced safely (one is made when there is none), then the
// entry is appended to |catalogue|, whose file the caller saves. False, with
// |*error| saying why and nothing changed, when PrepareStrip() fails or
// comics.ini can't be read or written.
bool AddStrip(const StripProposal& proposal, std::string_view name, Catalogue& catalogue,
              std::string* error);

}  // namespace pikora
