// SHA-256 on OpenSSL, for the Linux build.

#include <openssl/evp.h>

#include <cstdio>

#include "web/sha256.h"

namespace funnex {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // On failure the result is empty rather than 64 digits; on success size is 32 for SHA-256.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  std::string hex;
  char digits[3];
  for (unsigned int i = 0; i < size; ++i) {
    // Two lower-case hex digits per byte; digits holds both plus the terminating NUL.
    std::snprintf(digits, sizeof digits, "%02x", digest[i]);
    hex += digits;
  }
  return hex;
}

}  // namespace funnex
