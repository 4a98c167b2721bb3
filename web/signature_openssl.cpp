// Ed25519 verification on OpenSSL's libcrypto.

#include <openssl/evp.h>

#include <memory>

#include "web/signature.h"

namespace funnex {
namespace {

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

bool VerifyEd25519Bytes(std::string_view message, const std::string& signature,
                        const std::string& publicKey) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey), publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (pkey == nullptr || ctx == nullptr) return false;
  // Ed25519 hashes the message itself, so no digest is named.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // An empty view may have no data pointer; OpenSSL wants one all the same.
  const char* data = message.empty() ? "" : message.data();
  return EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(),
                          reinterpret_cast<const unsigned char*>(data), message.size()) == 1;
}

}  // namespace funnex
