#pragma once

// The user's own strips in the catalogue, carried through a data release.
// Pikora's merge of update.txt keeps exactly the strips the update names, so
// Renovo adds to the release's update.txt the entries of Pikora.ini whose
// names no release has ever offered: strips the user added. The names the
// releases have offered are recorded in strips_offered.txt, one a line, so
// that a strip the publisher retired is not taken for one of the user's.

#include <string>
#include <string_view>
#include <vector>

namespace renovo {

inline constexpr char kOfferedFileName[] = "strips_offered.txt";

struct CarriedCatalogue {
  std::string update;                 // the update.txt to install, disk form (CR LF)
  std::string offered;                // the new strips_offered.txt, disk form
  std::vector<std::string> ownNames;  // the user's entries added to |update|
};

// |releaseUpdate|: the release's update.txt as it came. |catalogue|:
// Pikora.ini as it stands (empty when there is none). |offered|: the record
// of names offered so far, or nullptr when there is none; then every entry
// of the catalogue that the release does not name counts as the user's, so
// nothing is lost. An entry is a line "name|HTML line|flag", as Pikora reads
// it; the user's are added as they stand, with their choice, once a name.
CarriedCatalogue CarryOwnStrips(std::string_view releaseUpdate, std::string_view catalogue,
                                const std::string* offered);

}  // namespace renovo
