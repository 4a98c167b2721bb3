#pragma once

// The release numbers as version.txt and the update server's version page
// state them: the first "program", "data" and "updater" in the text, each
// followed by its number and, somewhere behind it, a period. This reader
// needs no run of Funnex, so Renovo uses it too.

#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// The three release numbers, as version.txt and the version page give them.
struct VersionRecord {
  int program = 0;
  int data = 0;
  int updater = 0;
  bool operator==(const VersionRecord&) const = default;
};

// Reads the numbers behind the first "program", "data" and "updater" in
// |text| (case-sensitive), each up to the next "." as atoi reads it but held
// to the range of int. A word that is missing, or has no "." behind it,
// reads as 0 and is named in |*missing| when given, in that order. A word
// whose number lies beyond int's range is named in |*outOfRange| when given:
// the updater takes such a number for a malformed one, not for the limit.
VersionRecord ReadVersionText(std::string_view text, std::vector<std::string>* missing = nullptr,
                              std::vector<std::string>* outOfRange = nullptr);

// version.txt's lines for |record|, in memory form (each ended by "\n").
std::string VersionFileText(const VersionRecord& record);

// |field| as atoi reads it: leading white space, an optional sign, then
// digits; 0 without digits. Values beyond int's range give its limits.
int AtoiValue(std::string_view field);

}  // namespace funnex
