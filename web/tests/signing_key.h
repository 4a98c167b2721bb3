#pragma once

// A throw-away Ed25519 key pair, made in memory for one test. One definition
// per crypto library: signing_key_openssl.cpp, signing_key_gcrypt.cpp.

#include <string>
#include <string_view>

namespace funnex::testing {

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The public key as 64 hex digits.
  std::string PublicHex() const;

  // The signature of |message| as 128 hex digits.
  std::string SignHex(std::string_view message) const;

 private:
  void* key_ = nullptr;  // the library's key pair
};

// |size| bytes as lower-case hex digits.
std::string Hex(const unsigned char* bytes, size_t size);

}  // namespace funnex::testing
