/*
 * Turns hex text into raw bytes and checks Ed25519 signatures given as hex. The key and the
 * signature are both decoded and held to their exact byte sizes before VerifyEd25519Bytes, defined
 * once per crypto library, ever sees them.
 */
#include "web/signature.h"

namespace funnex {
namespace {

constexpr size_t kPublicKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool DecodeHex(std::string_view hex, std::string* bytes) {
  bytes->clear();
  // An odd count can't form whole bytes, and checking it first keeps hex[i + 1] in range.
  if (hex.size() % 2 != 0) return false;
  bytes->reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]);
    int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      bytes->clear();
      return false;
    }
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

bool VerifyEd25519(std::string_view message, std::string_view signatureHex,
                   std::string_view publicKeyHex) {
  std::string key, signature;
  if (!DecodeHex(publicKeyHex, &key) || key.size() != kPublicKeyBytes) return false;
  if (!DecodeHex(signatureHex, &signature) || signature.size() != kSignatureBytes) return false;
  return VerifyEd25519Bytes(message, signature, key);
}

}  // namespace funnex
