/*
 * Owns one Ed25519 key pair and renders its raw public key and its signatures as lowercase hex for
 * tests of signature checks. A failure in key generation or signing is reported as a gtest failure
 * rather than an exception, so the test goes on and then fails.
 */
#pragma once

// A throw-away Ed25519 key pair, made in memory for one test.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace funnex::testing {

class SigningKey {
 public:
  SigningKey() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // The checks short-circuit, so keygen is tried only on a context that was made and
    // initialised.
    if (ctx == nullptr || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key_) != 1) {
      ADD_FAILURE() << "no Ed25519 key";
    }
    EVP_PKEY_CTX_free(ctx);
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The public key as 64 hex digits.
  std::string PublicHex() const {
    unsigned char raw[32];
    size_t size = sizeof raw;
    // Ed25519 public keys are 32 bytes, so the buffer fits; size is set to the length written.
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    return Hex(raw, size);
  }

  // The signature of |message| as 128 hex digits.
  std::string SignHex(std::string_view message) const {
    unsigned char raw[64];
    size_t size = sizeof raw;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, so the digest argument is null and the whole message is
    // signed in one EVP_DigestSign call.
    if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) != 1 ||
        EVP_DigestSign(ctx, raw, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
      ADD_FAILURE() << "signing failed";
    }
    EVP_MD_CTX_free(ctx);
    // size comes back as the signature's length, 64 for Ed25519.
    return Hex(raw, size);
  }

 private:
  static std::string Hex(const unsigned char* bytes, size_t size) {
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
      // "%02x" keeps a leading zero, so byte 0x0a becomes "0a"; digits has room for two characters
      // and the NUL.
      std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
      hex += digits;
    }
    return hex;
  }

  // Null until keygen succeeds.
  EVP_PKEY* key_ = nullptr;
};

}  // namespace funnex::testing
