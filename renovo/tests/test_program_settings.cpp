#include <cstdlib>

#include "renovo/core/program_settings.h"

namespace renovo {

// The tests' build of the program: each test signs its releases with a key
// of its own, made for that test, and names its public key in
// RENOVO_TEST_PUBLIC_KEY. Only this build reads it.
RenovoSettings ProgramSettings() {
  RenovoSettings settings;
  if (const char* key = std::getenv("RENOVO_TEST_PUBLIC_KEY")) settings.publicKey = key;
  return settings;
}

}  // namespace renovo
