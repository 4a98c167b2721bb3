#pragma once

// The names the user knows the strips by, from the catalogue Pikora.ini in
// the current directory: one strip a line, "name|HTML line|Y or N".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace funnex {

class StripNames {
 public:
  // Reads Pikora.ini; without it, every name is unknown.
  static StripNames Read();

  // From the catalogue's in-memory text (line ends as LF). A line is a strip
  // when it holds a name, "|", the HTML line and "|", as Pikora reads it.
  static StripNames Parse(std::string_view catalogue);

  // The name of the first strip whose HTML line holds |text| (a token, or
  // an image's src as the template page has it); empty when none does.
  std::string NameFor(std::string_view text) const;

 private:
  std::vector<std::pair<std::string, std::string>> strips_;  // name, HTML line
};

}  // namespace funnex
