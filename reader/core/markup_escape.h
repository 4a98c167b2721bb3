#pragma once

#include <string>
#include <string_view>

namespace funnex {

// |text| made safe to stand anywhere in the output page, inside an
// attribute value (quoted or not) included: "<", ">", '"', "'", "`", the
// blank and every other control character are written as character
// references ("&lt;", "&gt;", "&quot;", "&#39;", "&#96;", "&#32;", "&#9;",
// ...), and NUL bytes are dropped. Every other byte, "&" and bytes above
// 127 included, is kept, so identifiers that need no escaping come out
// unchanged.
std::string EscapeMarkup(std::string_view text);

}  // namespace funnex
