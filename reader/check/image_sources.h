#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace funnex {

// The src values of the <img> tags of |markup|, in order, as they stand
// (character references not decoded). A tag without src gives nothing.
std::vector<std::string> ImageSources(std::string_view markup);

}  // namespace funnex
