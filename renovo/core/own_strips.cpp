/*
 * Merges the old offered record and the release's entry names, each once, into the new record,
 * copies the release's update.txt as it came and appends the catalogue entries the release doesn't
 * name, skipping names offered before.
 */
#include "renovo/core/own_strips.h"

#include <unordered_set>

#include "common/text_util.h"

namespace renovo {
namespace {

using comics::SplitLines;

// The entry's name as Pikora reads the line ("name|HTML line|flag"); empty
// for a line that is no entry.
std::string_view EntryName(std::string_view line) {
  const size_t name = line.find('|');
  if (name == 0 || name == std::string_view::npos) return {};
  // An entry needs a second '|' after the name: "a|b" is none, "a|b|1" gives "a".
  if (line.find('|', name + 1) == std::string_view::npos) return {};
  return line.substr(0, name);
}

}  // namespace

CarriedCatalogue CarryOwnStrips(std::string_view releaseUpdate, std::string_view catalogue,
                                const std::string* offered) {
  CarriedCatalogue carried;
  std::unordered_set<std::string_view> known;
  if (offered != nullptr) {
    for (std::string_view name : SplitLines(*offered)) {
      if (!name.empty() && known.insert(name).second) carried.offered.append(name).append("\r\n");
    }
  }
  std::unordered_set<std::string_view> released;
  for (std::string_view line : SplitLines(releaseUpdate)) {
    const std::string_view name = EntryName(line);
    if (name.empty()) continue;
    released.insert(name);
    if (known.insert(name).second) carried.offered.append(name).append("\r\n");
  }

  carried.update = releaseUpdate;
  // Ends the release text with CR LF so an appended entry starts its own line.
  if (!carried.update.empty() && !carried.update.ends_with('\n')) carried.update += "\r\n";
  for (std::string_view line : SplitLines(catalogue)) {
    const std::string_view name = EntryName(line);
    if (name.empty() || released.count(name) != 0) continue;
    if (offered != nullptr && known.count(name) != 0) continue;  // retired by a release
    released.insert(name);                                       // once a name
    carried.update.append(line).append("\r\n");
    carried.ownNames.emplace_back(name);
  }
  return carried;
}

}  // namespace renovo
