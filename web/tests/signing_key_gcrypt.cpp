/*
 * Makes a throw-away Ed25519 key pair with libgcrypt and reads its parts out of S-expressions. The
 * constructor keeps the whole generated key in key_. PublicHex pulls q out of its public-key part,
 * and SignHex signs with its private-key part, then joins the signature's r and s values, each
 * padded to 32 bytes, into 128 hex digits. Each method releases every sub-expression it finds.
 */
#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "web/tests/signing_key.h"

namespace funnex::testing {
namespace {

gcry_sexp_t Key(void* key) { return static_cast<gcry_sexp_t>(key); }

// The bytes of the value named |token| inside |sexp|, e.g. "q" of a key.
std::string Token(gcry_sexp_t sexp, const char* token) {
  gcry_sexp_t found = gcry_sexp_find_token(sexp, token, 0);
  size_t size = 0;
  const char* data = found != nullptr ? gcry_sexp_nth_data(found, 1, &size) : nullptr;
  // A missing token or value yields an empty string rather than a failure.
  std::string bytes = data != nullptr ? std::string(data, size) : std::string();
  gcry_sexp_release(found);
  return bytes;
}

// |bytes| left-padded with zero bytes to 32, in case a leading zero was dropped.
std::string Fixed32(std::string bytes) {
  // A 31-byte value gains one zero byte in front, keeping r and s at 64 hex digits each.
  if (bytes.size() < 32) bytes.insert(0, 32 - bytes.size(), '\0');
  return bytes;
}

std::string HexOf(const std::string& bytes) {
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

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
  // Initialises libgcrypt before the other calls are made.
  gcry_check_version(nullptr);
  gcry_sexp_t parameters = nullptr;
  gcry_sexp_t key = nullptr;
  if (gcry_sexp_build(&parameters, nullptr, "(genkey(ecc(curve Ed25519)(flags eddsa)))") != 0 ||
      gcry_pk_genkey(&key, parameters) != 0) {
    ADD_FAILURE() << "no Ed25519 key";
  }
  gcry_sexp_release(parameters);
  key_ = key;
}

SigningKey::~SigningKey() { gcry_sexp_release(Key(key_)); }

std::string SigningKey::PublicHex() const {
  gcry_sexp_t publicKey = gcry_sexp_find_token(Key(key_), "public-key", 0);
  std::string q = Token(publicKey, "q");
  gcry_sexp_release(publicKey);
  return HexOf(q);
}

std::string SigningKey::SignHex(std::string_view message) const {
  gcry_sexp_t secretKey = gcry_sexp_find_token(Key(key_), "private-key", 0);
  gcry_sexp_t data = nullptr;
  gcry_sexp_t signature = nullptr;
  // An empty view may have no data pointer; an empty literal gives the build one.
  const char* bytes = message.empty() ? "" : message.data();
  if (gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                      static_cast<int>(message.size()), bytes) != 0 ||
      gcry_pk_sign(&signature, data, secretKey) != 0) {
    ADD_FAILURE() << "signing failed";
  }
  std::string hex = HexOf(Fixed32(Token(signature, "r")) + Fixed32(Token(signature, "s")));
  gcry_sexp_release(signature);
  gcry_sexp_release(data);
  gcry_sexp_release(secretKey);
  return hex;
}

}  // namespace funnex::testing
