// Ed25519 verification on whichever library the platform links.

#include "web/signature.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "web/tests/signing_key.h"

namespace funnex {
namespace {

// A signature of "r" made by OpenSSL (openssl pkeyutl -sign -rawin), as
// sign_updater.sh makes them: every library must accept it.
constexpr char kPublicKey[] = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
// The first 64 digits hold R and the last 64 hold S, so index 10 below lies in R and index 100 in
// S.
constexpr char kSignatureOfR[] =
    "1b79abc415a34efe5915b4c1b53d2435e731b3c92d0ba440de29cab2999fa885"
    "bd0eb3c71dfd8df6fbecf8c0ef403e8902dec8e2abd00ab9b04b1df027929609";

// Goes through unsigned char because toupper on a negative char is undefined; DecodeHex must take
// either case.
std::string Upper(std::string hex) {
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

// |hex| with its digit at |index| changed.
std::string Flipped(std::string hex, size_t index) {
  // '0' becomes '1' and every other digit becomes '0', so the result always differs at |index| and
  // stays hex.
  hex[index] = hex[index] == '0' ? '1' : '0';
  return hex;
}

// Swapping the halves keeps every byte but moves R and S, and the length cases miss the fixed 128
// digits by one byte or one digit.
TEST(SignatureTest, AcceptsOnlyTheSignedMessageUnderItsKey) {
  const std::string sig = kSignatureOfR;
  const std::string key = kPublicKey;
  const struct {
    const char* what;
    std::string message;
    std::string signature;
    std::string key;
    bool valid;
  } cases[] = {
      {"as made by OpenSSL", "r", sig, key, true},
      {"upper-case digits", "r", Upper(sig), Upper(key), true},
      {"other message", "s", sig, key, false},
      {"empty message", "", sig, key, false},
      {"r changed", "r", Flipped(sig, 10), key, false},
      {"s changed", "r", Flipped(sig, 100), key, false},
      {"other key", "r", sig, Flipped(key, 5), false},
      {"halves swapped", "r", sig.substr(64) + sig.substr(0, 64), key, false},
      {"short signature", "r", sig.substr(2), key, false},
      {"long signature", "r", sig + "00", key, false},
      {"odd digit count", "r", sig.substr(1), key, false},
      {"not hex", "r", "x" + sig.substr(1), key, false},
      {"no key", "r", sig, "", false},
      {"short key", "r", sig, key.substr(2), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerifyEd25519(c.message, c.signature, c.key), c.valid) << c.what;
  }
}

TEST(SignatureTest, RoundTripsWithAFreshKey) {
  // A key made afresh, so the library's own signatures are checked, not only the stored one.
  testing::SigningKey key;
  // An empty message and five bytes holding a NUL and high bytes, which a C string or a sign slip
  // would mangle.
  for (const std::string& message : {std::string(), std::string("MZ\0\x90\xff", 5)}) {
    EXPECT_TRUE(VerifyEd25519(message, key.SignHex(message), key.PublicHex()));
    // One extra byte must make the same signature fail.
    EXPECT_FALSE(VerifyEd25519(message + "x", key.SignHex(message), key.PublicHex()));
  }
}

}  // namespace
}  // namespace funnex
