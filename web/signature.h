#pragma once

#include <string>
#include <string_view>

namespace funnex {

// Decodes hexadecimal digits (either case) into bytes. False, with |*bytes|
// empty, for an odd count of digits or any other character.
bool DecodeHex(std::string_view hex, std::string* bytes);

// True exactly when |signatureHex| (128 hex digits) is a valid Ed25519
// signature of |message| under |publicKeyHex| (64 hex digits). A key or
// signature of any other form verifies nothing, so an empty key refuses all.
bool VerifyEd25519(std::string_view message, std::string_view signatureHex,
                   std::string_view publicKeyHex);

// True exactly when the 64 bytes |signature| are a valid Ed25519 signature of
// |message| under the 32 bytes |publicKey|. One definition per crypto library:
// OpenSSL on Linux, libgcrypt on Windows.
bool VerifyEd25519Bytes(std::string_view message, const std::string& signature,
                        const std::string& publicKey);

}  // namespace funnex
