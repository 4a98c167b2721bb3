// Ed25519 verification on libgcrypt, for the Windows build.

#include <gcrypt.h>

#include <mutex>

#include "web/signature.h"

namespace funnex {
namespace {

// Owns one S-expression.
class Sexp final {
 public:
  Sexp() = default;
  ~Sexp() { gcry_sexp_release(sexp_); }
  Sexp(const Sexp&) = delete;
  Sexp& operator=(const Sexp&) = delete;

  gcry_sexp_t* out() { return &sexp_; }
  gcry_sexp_t get() const { return sexp_; }

 private:
  gcry_sexp_t sexp_ = nullptr;
};

// libgcrypt must be initialised once before its first use; only public-key
// operations are made, so no secure memory is needed.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

}  // namespace

bool VerifyEd25519Bytes(std::string_view message, const std::string& signature,
                        const std::string& publicKey) {
  if (signature.size() != 64 || publicKey.size() != 32) return false;
  InitialiseOnce();
  Sexp key, sig, data;
  if (gcry_sexp_build(key.out(), nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))", 32,
                      publicKey.data()) != 0 ||
      gcry_sexp_build(sig.out(), nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, signature.data(), 32,
                      signature.data() + 32) != 0) {
    return false;
  }
  // An empty view may have no data pointer; libgcrypt wants one all the same.
  const char* bytes = message.empty() ? "" : message.data();
  if (gcry_sexp_build(data.out(), nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                      static_cast<int>(message.size()), bytes) != 0) {
    return false;
  }
  return gcry_pk_verify(sig.get(), data.get(), key.get()) == 0;
}

}  // namespace funnex
