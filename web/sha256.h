#pragma once

#include <string>
#include <string_view>

namespace funnex {

// The SHA-256 digest of |bytes| as 64 lower-case hex digits. One definition
// per crypto library: OpenSSL on Linux, libgcrypt on Windows.
std::string Sha256Hex(std::string_view bytes);

}  // namespace funnex
