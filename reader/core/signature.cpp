/*
 * Checks an Ed25519 signature over a message, with the key and the signature given as hex text.
 * DecodeHex turns each into bytes, and their lengths are checked before OpenSSL is asked. The key
 * and the verify context are freed by their unique_ptr deleters on every return path.
 */
#include "reader/core/signature.h"

#include <openssl/evp.h>

#include <memory>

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

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// Digits of either case are accepted, so "0aFF" gives bytes 0x0A and 0xFF; an odd length or a
// non-hex digit leaves |*bytes| empty and returns false.
bool DecodeHex(std::string_view hex, std::string* bytes) {
  bytes->clear();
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

  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(key), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (pkey == nullptr || ctx == nullptr) return false;
  // Ed25519 hashes the message itself, so no digest is named.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // An empty view may have no data pointer; OpenSSL wants one all the same.
  const char* data = message.empty() ? "" : message.data();
  // Ed25519 takes the whole message in the one-shot call; only a result of 1 means a match, while
  // 0 or a negative error both give false.
  return EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(),
                          reinterpret_cast<const unsigned char*>(data), message.size()) == 1;
}

}  // namespace funnex
