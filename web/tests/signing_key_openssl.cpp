/*
 * Makes a throw-away Ed25519 key pair with OpenSSL's EVP interface and gives its public key and
 * signatures as lower-case hex. key_ owns the generated key until the destructor frees it. Each
 * signature uses a fresh digest context with no digest named, since Ed25519 hashes the message
 * itself.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>

#include "web/tests/signing_key.h"

namespace funnex::testing {
namespace {

EVP_PKEY* Key(void* key) { return static_cast<EVP_PKEY*>(key); }

}  // namespace

std::string Hex(const unsigned char* bytes, size_t size) {
  std::string hex;
  char digits[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return hex;
}

SigningKey::SigningKey() {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  // A failed step records a non-fatal test failure, so the test goes on.
  if (ctx == nullptr || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key) != 1) {
    ADD_FAILURE() << "no Ed25519 key";
  }
  EVP_PKEY_CTX_free(ctx);
  key_ = key;
}

SigningKey::~SigningKey() { EVP_PKEY_free(Key(key_)); }

std::string SigningKey::PublicHex() const {
  unsigned char raw[32];
  size_t size = sizeof raw;
  EVP_PKEY_get_raw_public_key(Key(key_), raw, &size);
  return Hex(raw, size);
}

std::string SigningKey::SignHex(std::string_view message) const {
  unsigned char raw[64];
  // size starts at the buffer's capacity and comes back as the count written, 64 for Ed25519.
  size_t size = sizeof raw;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, Key(key_)) != 1 ||
      EVP_DigestSign(ctx, raw, &size, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1) {
    ADD_FAILURE() << "signing failed";
  }
  EVP_MD_CTX_free(ctx);
  return Hex(raw, size);
}

}  // namespace funnex::testing
