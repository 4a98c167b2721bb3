#pragma once

#include <string>
#include <string_view>

namespace comics {

// The UTF-8 text under which 8-bit bytes are shown to the user: bytes that
// form valid UTF-8 are shown as they are, anything else is read as
// Windows-1252 (the system's ANSI code page).
std::string ToDisplayUtf8(std::string_view bytes);

}  // namespace comics
